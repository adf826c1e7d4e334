#!/bin/sh
# Builds the Debian package of a build with CMake's packager, as the README says, and checks
# it as a user and Debian's checker would: lintian finds no error, the dependencies come
# from the programs' libraries, and unpacked into a scratch folder every program runs and
# has its manual page beside the desktop files.
set -eu
build="$1"
version="$2"
for tool in cpack dpkg-deb lintian appstreamcli; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing (scripts/setup.sh installs it)"
    exit 1
  fi
done
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >cpack.log 2>&1; then
  cat cpack.log
  exit 1
fi
deb="out/corvane_${version}_$(dpkg --print-architecture).deb"
test -f "$deb"

# dpkg-shlibdeps' list: the C library, Qt, the encoder's and the speech libraries.
depends="$(dpkg-deb -f "$deb" Depends)"
for package in libc6 libqt6widgets6 libqt6opengl6 libavcodec libespeak-ng1 zlib1g qt6-qpa-plugins; do
  case "$depends" in
    *"$package"*) ;;
    *) echo "Depends lacks $package: $depends"; exit 1 ;;
  esac
done

lintian "$deb" >lintian.txt 2>lintian-errors.txt || true
if grep '^E:' lintian.txt; then exit 1; fi

dpkg-deb -x "$deb" root
usr="$tmp/root/usr"
for program in corvane corvane-dump corvane-serve corvane-render corvane-report; do
  out="$("$usr/bin/$program" --version)"
  case "$out" in
    *" $version") ;;
    *) echo "$program --version said: $out"; exit 1 ;;
  esac
  zcat "$usr/share/man/man1/$program.1.gz" | grep -q "^\.TH $(echo "$program" | tr a-z A-Z) 1 .*\"Corvane II $version\""
done
test -f "$usr/lib/corvane/libview.so"
test -f "$usr/lib/corvane/libspeech.so"
for file in sample-match.rcg.gz server.conf teams.conf logos/helios_base.bmp; do
  test -f "$usr/share/corvane/$file"
done
grep -qx 'Exec=/usr/bin/corvane %F' "$usr/share/applications/corvane.desktop"
test -f "$usr/share/mime/packages/corvane.xml"
test -f "$usr/share/icons/hicolor/scalable/apps/corvane.svg"
test -f "$usr/share/doc/corvane/copyright"
zcat "$usr/share/doc/corvane/changelog.gz" | grep -q "^corvane ($version) "
appstreamcli validate --no-net "$usr/share/metainfo/com.ardenholt.corvane.metainfo.xml" >/dev/null
echo "package $deb: $(grep -c '^W:' lintian.txt) lintian warnings, no error"
