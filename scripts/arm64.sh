#!/usr/bin/env bash
# The game on a 64-bit ARM processor: cross-builds the headless game and the tests for aarch64 in
# build-arm64, runs the tests under qemu, then plays the same rounds on both processors and checks
# that they print the same hashes.
#
#   scripts/arm64.sh [--quick] [rounds]
#
# `rounds` per stage for the hash comparison, 20 by default. `--quick` builds the game alone and
# skips the tests under qemu: the short form the test command runs.
#
# What it needs comes from Debian's archive only: the cross compiler and qemu-user are installed on
# the host; the arm64 libraries are downloaded and unpacked into build-arm64/sysroot with a private
# apt state, which leaves the host's own packages untouched; Bullet is built from its Debian source
# package with the game's floating-point flags. Set ARENA_JOBS to limit the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
quick=0
if [ "${1:-}" = "--quick" ]; then
  quick=1
  shift
fi
rounds="${1:-20}"
start=$SECONDS
jobs="${ARENA_JOBS:-$(nproc)}"
out="$root/build-arm64"
sysroot="$out/sysroot"
aptdir="$out/apt"

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

host_packages=(g++-aarch64-linux-gnu qemu-user dpkg-dev)
missing=()
for p in "${host_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "arm64: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The arm64 runtime libraries the game links, with everything they depend on, and the development
# packages for their headers (taken alone: their own dependencies are only needed at run time).
runtime=(libc6 libstdc++6 libsqlite3-0 libfmt9 libspdlog1.10 libcurl4 libsdl2-2.0-0 libsdl2-image-2.0-0)
dev=(libsqlite3-dev libfmt-dev libspdlog-dev libcli11-dev libglm-dev libcurl4-openssl-dev
  libsdl2-dev libsdl2-image-dev libgtest-dev libgmock-dev
  libpng-dev libjpeg62-turbo-dev libtiff-dev libwebp-dev zlib1g-dev libzstd-dev liblzma-dev
  libdeflate-dev)  # the last two lines: what pkg-config reads behind SDL2_image

mkdir -p "$aptdir"/{state/lists/partial,cache/archives/partial,debs,src}
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
cat > "$aptdir/sources.list" <<EOF
deb [arch=arm64 signed-by=$keyring] http://deb.debian.org/debian bookworm main
deb [arch=arm64 signed-by=$keyring] http://deb.debian.org/debian bookworm-updates main
deb [arch=arm64 signed-by=$keyring] http://deb.debian.org/debian-security bookworm-security main
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm main
EOF
touch "$aptdir/status"  # nothing counts as installed: every dependency is downloaded
apt_opts=(
  -o "Dir::State=$aptdir/state" -o "Dir::State::status=$aptdir/status"
  -o "Dir::Cache=$aptdir/cache" -o "Dir::Etc::SourceList=$aptdir/sources.list"
  -o "Dir::Etc::SourceParts=$aptdir/none" -o APT::Architecture=arm64
  -o APT::Architectures::=arm64 -o Debug::NoLocking=1 -o APT::Sandbox::User=root
)

wanted="${runtime[*]} ${dev[*]}"
if [ "$(cat "$sysroot/.packages" 2>/dev/null)" != "$wanted" ]; then
  echo "arm64: unpacking the arm64 libraries into $sysroot"
  apt-get "${apt_opts[@]}" update -qq
  closure=$(apt-cache "${apt_opts[@]}" depends --recurse --no-recommends --no-suggests \
    --no-conflicts --no-breaks --no-replaces --no-enhances "${runtime[@]}" |
    grep -v '^[ <]' | sort -u)
  rm -rf "$sysroot" "$aptdir/debs"
  mkdir -p "$sysroot" "$aptdir/debs"
  # shellcheck disable=SC2086
  (cd "$aptdir/debs" && apt-get "${apt_opts[@]}" download -qq $closure "${dev[@]}")
  for deb in "$aptdir"/debs/*.deb; do dpkg-deb -x "$deb" "$sysroot"; done
  # Links that name an absolute path point at the host's files; make them point inside.
  find "$sysroot" -type l -lname '/*' | while read -r link; do
    ln -sfn "$sysroot$(readlink "$link")" "$link"
  done
  echo "$wanted" > "$sysroot/.packages"
fi

# Bullet from its Debian source package, without fused multiply-adds (GCC fuses by default on
# aarch64; x86-64 without FMA never does), so that contacts come out bit for bit as on x86-64.
if [ ! -f "$sysroot/usr/local/lib/pkgconfig/bullet.pc" ]; then
  echo "arm64: building Bullet from source"
  rm -rf "$aptdir/src" && mkdir -p "$aptdir/src"
  (cd "$aptdir/src" && apt-get "${apt_opts[@]}" source -qq bullet >/dev/null)
  bullet_src=$(find "$aptdir/src" -maxdepth 1 -mindepth 1 -type d -name 'bullet-*' | head -n 1)
  cmake -S "$bullet_src" -B "$out/bullet" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" \
    -DARENA_ARM64_SYSROOT="$sysroot" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS="-ffp-contract=off" -DCMAKE_C_FLAGS="-ffp-contract=off" \
    -DCMAKE_INSTALL_PREFIX=/usr/local -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_BULLET3=OFF -DBUILD_PYBULLET=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_CPU_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DINSTALL_LIBS=ON >/dev/null
  cmake --build "$out/bullet" -j"$jobs"
  DESTDIR="$sysroot" cmake --install "$out/bullet" >/dev/null
fi

echo "arm64: libraries ready after $((SECONDS - start)) s"
cmake -S . -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" \
  -DARENA_ARM64_SYSROOT="$sysroot" -DARENA_WINDOW=OFF -DARENA_JNI=OFF \
  -DARENA_BENCHMARKS=OFF >/dev/null
if [ "$quick" -eq 1 ]; then
  echo "arm64: building the game (the tests under qemu: scripts/arm64.sh without --quick)"
  cmake --build "$out" -j"$jobs" --target arena
else
  echo "arm64: building the game and the tests"
  cmake --build "$out" -j"$jobs"
  echo "arm64: running the tests under qemu (built after $((SECONDS - start)) s)"
  (cd "$out" && ctest --output-on-failure -j"$jobs")
fi

# The same rounds on both processors: the event hash and the hash of every creature's position
# must read the same. The x86-64 side is the normal build.
echo "arm64: playing $rounds rounds per stage on both processors ($((SECONDS - start)) s so far)"
[ -f build/build.ninja ] || scripts/setup.sh build
cmake --build build --target arena >/dev/null
status=0
for scene in Game0 Game1; do
  args=(--headless --autoplay --rounds "$rounds" --seed 1 --scene "$scene")
  native=$(build/app/arena "${args[@]}" 2>/dev/null | grep 'hash:')
  arm=$(qemu-aarch64 -L "$sysroot" "$out/app/arena" "${args[@]}" 2>/dev/null | grep 'hash:')
  echo "$scene x86-64: $(echo "$native" | tr '\n' ' ')"
  echo "$scene aarch64: $(echo "$arm" | tr '\n' ' ')"
  if [ -z "$native" ] || [ "$native" != "$arm" ]; then
    echo "arm64: $scene differs between the processors"
    status=1
  fi
done
if [ "$status" -eq 0 ]; then
  echo "arm64: the same hashes on x86-64 and aarch64 ($((SECONDS - start)) s in all)"
fi
exit "$status"
