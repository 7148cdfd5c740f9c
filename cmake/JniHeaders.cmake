# The JNI headers of the driver's Java classes, made by javac -h from the Java sources:
# each native method is defined against its generated declaration, so a signature changed
# in Java alone fails the build (C functions of one name cannot differ). The build host's
# javac makes them for the Windows builds too.
find_program(ZT7310_JAVAC javac HINTS "$ENV{JAVA_HOME}/bin" REQUIRED)
set(zt7310_jni_dir ${CMAKE_BINARY_DIR}/jni-headers)
file(GLOB zt7310_jni_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/java/src/com/vemo/qz/qzm/ui/device/*.java)
set(zt7310_jni_headers
    ${zt7310_jni_dir}/com_vemo_qz_qzm_ui_device_Zt7310.h
    ${zt7310_jni_dir}/com_vemo_qz_qzm_ui_device_Zt7310LinePort.h)
add_custom_command(OUTPUT ${zt7310_jni_headers}
    COMMAND ${ZT7310_JAVAC} --release 8 -Xlint:-options -encoding UTF-8 -h ${zt7310_jni_dir}
        -d ${zt7310_jni_dir}/classes ${zt7310_jni_sources}
    DEPENDS ${zt7310_jni_sources}
    COMMENT "JNI headers from the Java classes"
    VERBATIM)
add_custom_target(zt7310_jni_headers_made DEPENDS ${zt7310_jni_headers})
add_library(zt7310_jni_headers INTERFACE)
target_include_directories(zt7310_jni_headers INTERFACE ${zt7310_jni_dir})
add_dependencies(zt7310_jni_headers zt7310_jni_headers_made)
