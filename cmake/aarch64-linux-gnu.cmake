# Cross build for 64-bit ARM (Raspberry Pi OS, Debian arm64) with Debian's cross compilers
# (crossbuild-essential-arm64) and the :arm64 development packages:
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
# Programs that run at build time (the font generator, the icons, the manual pages) and the
# tests run through qemu's user-mode emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Debian's multiarch library folders (/usr/lib/aarch64-linux-gnu) hold the target's libraries.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# The programs find their loader and libraries where the :arm64 packages install them
# (/lib/ld-linux-aarch64.so.1 of libc6:arm64). Not with "-L /usr/aarch64-linux-gnu": that
# loader comes from the cross compiler's libc6-arm64-cross, a different glibc build than the
# libc.so.6 it then loads, and the first thread a program starts hangs.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)
