# What `cmake --install` puts in place: the library, the Java side (jar, sources, Javadoc;
# see java/CMakeLists.txt) and the sample configuration. The folders are GNUInstallDirs'
# own, so a prefix or a folder can be changed on the command line; the release archives
# set them all to the top of the archive (scripts/release.sh).
set(ZT7310_INSTALL_JAVADIR "${CMAKE_INSTALL_DATADIR}/java" CACHE STRING
    "Where the jars are installed, below the prefix")

# The Linux library goes to LIBDIR, the Windows DLL (a runtime file there) to BINDIR.
install(TARGETS Zt7310
    LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}"
    RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

# The application reads etc/Zt7310Driver.ini below its working directory; the installed
# copy is the sample to start from. The sample is kept with CR LF line ends, as Notepad and
# other Windows editors expect (the driver reads either), so every platform installs it as is.
install(FILES "${PROJECT_SOURCE_DIR}/etc/Zt7310Driver.ini" DESTINATION "${CMAKE_INSTALL_SYSCONFDIR}")
