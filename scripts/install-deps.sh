#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
# Idempotent: prints nothing and installs nothing when all are present.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build ccache make pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-image-formats-plugins libqt6svg6
  libgl-dev libglx-dev libegl-dev libqt6opengl6-dev libxkbcommon-dev
  firebird3.0-server-core firebird3.0-utils firebird-dev libfbclient2
  libxml2-dev libxml2-utils libxmlsec1-dev libxmlsec1-openssl xmlsec1
  libssl-dev openssl libcurl4-openssl-dev libqrencode-dev zlib1g-dev libjpeg-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # loopback fake servers of the tests
  libcpp-httplib-dev
  xvfb xauth poppler-utils
  # reads back the RTF documents the template merge writes
  unrtf
  fonts-dejavu-core
  fonts-liberation2
  python3
  # checks the tax-number table of the contact tests (tests/fixtures/app/cpf_cnpj.py)
  python3-stdnum
  # reads back the vCards of the contact export
  python3-vobject
  # the SMTP server of the e-mail tests (STARTTLS and implicit TLS on loopback)
  python3-aiosmtpd
  firebird3.0-server
  zbar-tools
  clang libclang-rt-14-dev
  # memcheck over the test programs (scripts/test-valgrind.sh)
  valgrind
  # printers' ports and sharing through CUPS; the workstations the local
  # network announces
  libcups2-dev avahi-utils
  # the receipt tests' private print server (raw queues on loopback)
  cups-daemon cups-client
  # the scale's serial port
  qt6-serialport-dev
  # the zip companion of the accountant export; zip and unzip check its archives
  libzip-dev zip unzip
  # Qt's own dialogs and buttons in Portuguese
  qt6-translations-l10n
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
