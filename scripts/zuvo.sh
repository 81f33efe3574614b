#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   scripts/zuvo.sh example   install what is missing, build, run the example host on the sample
#   scripts/zuvo.sh test      install what is missing, build, run the whole test suite
# Environment: BUILD_DIR (default ./build), ZUVO_SANITIZE=1 for an ASan+UBSan build.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mode=${1:-test}
shift || true
build_dir=${BUILD_DIR:-$here/build}

packages=(
    build-essential cmake ninja-build ccache pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools
    qt6-webengine-dev qt6-webengine-dev-tools libqt6webenginecore6-bin libqt6opengl6-dev
    libgpgmepp-dev libgpgme-dev gnupg gpgsm libssl-dev libzip-dev
    publicsuffix python3-dkim python3-django python3-vobject dbus xvfb xauth fonts-dejavu-core
    libcompfaceg1-dev compface libxapian-dev libsqlite3-dev libqt6sql6-sqlite libhunspell-dev hunspell-en-us
    libical-dev slapd ldap-utils libldap-dev qt6-speech-dev poppler-utils libgmime-3.0-dev
    dnsmasq-base clang-14 libclang-rt-14-dev openssl python3 libcurl4-openssl-dev python3-aiosmtpd
    adwaita-icon-theme clang-format-14 neomutt
)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
    local sanitize=OFF
    [ "${ZUVO_SANITIZE:-0}" = 1 ] && sanitize=ON
    cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZUVO_SANITIZE=$sanitize
    cmake --build "$build_dir" -j "$(nproc)"
}

export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --no-sandbox"
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1

case "$mode" in
example)
    install_missing
    build
    # The host picks the platform itself: offscreen for what prints or saves, the display for the
    # windows of --view and the folder mode (and a clear error where there is none).
    "$build_dir/bin/zuvo-example-host" "$@"
    ;;
test)
    install_missing
    build
    export QT_QPA_PLATFORM=offscreen
    cd "$build_dir"
    ctest --output-on-failure -j "$(nproc)" "$@"
    ;;
*)
    echo "usage: $0 example|test [args…]" >&2
    exit 2
    ;;
esac
