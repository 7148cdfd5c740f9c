#include "measured_call.h"

#if !defined(__i386__)
#error "the stack measurement is written for 32-bit x86"
#endif

// The call is made in assembly because compiled code may move the stack pointer between
// any two statements; here nothing but the pushes and the call stands between the two
// readings. EDI and EBP keep the caller's values across the call: every x86 calling
// convention preserves them.
extern "C" std::int32_t zt7310CallMeasured(const void* function, const std::uint32_t* words, std::int32_t count,
                                           std::int32_t* stackDelta) __asm__("zt7310_call_measured");

__asm__(
    ".text\n"
    ".globl zt7310_call_measured\n"
    "zt7310_call_measured:\n"
    "    pushl %ebp\n"
    "    movl  %esp, %ebp\n"
    "    pushl %esi\n"
    "    pushl %edi\n"
    "    movl  12(%ebp), %esi\n"  // words
    "    movl  16(%ebp), %ecx\n"  // count
    "    movl  %esp, %edi\n"      // the stack pointer before the arguments
    "1:  testl %ecx, %ecx\n"
    "    jz    2f\n"
    "    pushl -4(%esi,%ecx,4)\n"
    "    decl  %ecx\n"
    "    jmp   1b\n"
    "2:  call  *8(%ebp)\n"
    "    movl  %esp, %ecx\n"
    "    subl  %edi, %ecx\n"
    "    movl  20(%ebp), %edx\n"
    "    movl  %ecx, (%edx)\n"
    "    movl  %edi, %esp\n"
    "    popl  %edi\n"
    "    popl  %esi\n"
    "    popl  %ebp\n"
    "    ret\n");

namespace smoke {

MeasuredCall callMeasured(const void* function, const std::vector<std::uint32_t>& words) {
    MeasuredCall call{};
    call.result = zt7310CallMeasured(function, words.data(), static_cast<std::int32_t>(words.size()),
                                     &call.stackDelta);
    return call;
}

}  // namespace smoke
