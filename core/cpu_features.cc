/*
 * Asks CPUID on x86, or the kernel's capability bits on 64-bit ARM Linux, whether AES instructions
 * exist; other builds answer no.
 */
#include "core/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#elif defined(__aarch64__) && defined(__linux__)
#include <asm/hwcap.h>
#include <sys/auxv.h>
#endif

bool detect_cpu_aes() {
#if defined(__x86_64__) || defined(__i386__)
    // The AES rounds are used together with SSE4.1 shuffles, so both count.
    unsigned int eax, ebx, ecx, edx;
    // Returns 0 when the processor lacks leaf 1, and the registers then hold nothing usable.
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    return (ecx & bit_AES) && (ecx & bit_SSE4_1);
#elif defined(__aarch64__) && defined(__linux__)
    return (getauxval(AT_HWCAP) & HWCAP_AES) != 0;
#else
    return false;
#endif
}

void init_cpu_features() { cpu_features_detail::has_aes = detect_cpu_aes(); }

void set_cpu_has_aes_for_testing(bool on) { cpu_features_detail::has_aes = on && detect_cpu_aes(); }
