#!/usr/bin/env bash
# The Windows release's cases (the windows-release preset's tests):
#   release_cases.sh zip ZIP SCR LICENSE VERSION
#       the zip holds the release's mirte.scr (stripped), README.txt and LICENSE.txt, and nothing else
#   release_cases.sh sign PACKAGE_ARGS...
#       with a throwaway self-signed certificate the .scr, the MSI and the zip's .scr are signed and
#       osslsigncode verifies them; a wrong password stops the release; without a certificate the
#       files are unsigned and the output and the README say so
#   release_cases.sh msi DESKTOP_DIR DRIVER MSI PACKAGE_ARGS...
#       under Wine: msiexec installs the MSI per machine (the file in the 64-bit system folder, one
#       entry in the installed programs), the installed saver runs, a higher version replaces it, and
#       uninstalling leaves no file and no registry value behind but keeps the user's settings file
# PACKAGE_ARGS are tools/windows_package.sh's arguments after OUT_DIR, as the build passes them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
package=$here/../../tools/windows_package.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

# The CRLF text a Unix text file becomes in the zip.
crlf() { sed 's/$/\r/' "$1"; }

case_zip() {
  local zip=$1 scr=$2 license=$3 version=$4
  [ -f "$zip" ] || fail "no zip at $zip"
  case $(basename "$zip") in *"-$version-"*) ;; *) fail "the zip's name $(basename "$zip") has no version $version" ;; esac
  local names
  names=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
  [ "$names" = "LICENSE.txt README.txt mirte.scr " ] || fail "the zip holds [$names]"
  unzip -q "$zip" -d "$work/zip"
  cmp -s "$work/zip/mirte.scr" "$scr" || fail "the zip's mirte.scr is not the release's"
  cmp -s "$work/zip/LICENSE.txt" <(crlf "$license") || fail "LICENSE.txt is not the LICENSE"
  local readme=$work/zip/README.txt
  if tr -d '\r' <"$readme" | grep -q .; then :; else fail "README.txt is empty"; fi
  [ "$(grep -c $'\r$' "$readme")" = "$(wc -l <"$readme")" ] || fail "README.txt has lines without CRLF"
  for needle in "mirte $version" 'right-click mirte.scr' 'Install' '%APPDATA%\mirte\MIRTE03.INI' 'Remove' \
    'LICENSE.txt'; do
    grep -qiF -- "$needle" "$readme" || fail "README.txt does not say [$needle]"
  done
  # An unsigned release says so in its README.
  if osslsigncode verify -in "$work/zip/mirte.scr" >/dev/null 2>&1; then
    grep -q 'is signed' "$readme" || fail "README.txt does not say the file is signed"
  else
    grep -q 'not signed' "$readme" || fail "README.txt does not say the file is unsigned"
  fi
  # The release build carries no symbols or debug sections.
  local sections
  sections=$(x86_64-w64-mingw32-objdump -h "$scr" | awk '$2 ~ /^\.debug/ { print $2 }' | tr '\n' ' ')
  [ -z "$sections" ] || fail "mirte.scr has debug sections: $sections"
  x86_64-w64-mingw32-objdump -t "$scr" | grep -q 'no symbols' || fail "mirte.scr has a symbol table"
}

case_sign() {
  cd "$work"
  # A throwaway certificate for code signing, made here and trusted only by this test's verify.
  openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 -subj "/CN=mirte test signer" \
    -addext "extendedKeyUsage=codeSigning" -addext "keyUsage=digitalSignature" 2>/dev/null
  openssl pkcs12 -export -inkey key.pem -in cert.pem -out cert.pfx -passout 'pass:a test pass'

  MIRTE_SIGN_CERT=$work/cert.pfx MIRTE_SIGN_PASSWORD='a test pass' "$package" "$work/signed" "$@" >signed.log ||
    fail "packaging with a certificate failed: $(cat signed.log)"
  local msi zip
  msi=$(ls signed/*.msi)
  zip=$(ls signed/*.zip)
  unzip -q "$zip" -d signed/zip
  for file in signed/mirte.scr "$msi" signed/zip/mirte.scr; do
    osslsigncode verify -CAfile cert.pem -in "$file" >verify.log 2>&1 || fail "$file does not verify: $(cat verify.log)"
    grep -q 'mirte test signer' verify.log || fail "$file is not signed by the test's certificate: $(cat verify.log)"
  done
  grep -q 'is signed' signed/zip/README.txt || fail "the signed release's README.txt says otherwise"
  grep -q '^signed: mirte.scr' signed.log && grep -q '^signed: mirte.msi' signed.log ||
    fail "packaging does not say what it signed: $(cat signed.log)"

  if MIRTE_SIGN_CERT=$work/cert.pfx MIRTE_SIGN_PASSWORD='not the pass' "$package" "$work/refused" "$@" \
    >refused.log 2>&1; then
    fail "a wrong password still made a release"
  fi
  ! ls refused/*.msi >/dev/null 2>&1 || fail "a wrong password still wrote an MSI"

  env -u MIRTE_SIGN_CERT "$package" "$work/unsigned" "$@" >unsigned.log || fail "packaging without a certificate failed"
  grep -q '^unsigned: mirte.scr' unsigned.log && grep -q '^unsigned: mirte.msi' unsigned.log ||
    fail "packaging without a certificate does not say the files are unsigned: $(cat unsigned.log)"
  for file in unsigned/mirte.scr unsigned/*.msi; do
    ! osslsigncode verify -in "$file" >/dev/null 2>&1 || fail "$file has a signature"
  done
}

# --- The MSI under Wine ---

desktop=$here/desktop.sh

# The prefix's user: the one folder in C:\users besides Public.
wine_user() { ls "$1/prefix/drive_c/users" | grep -vx Public | head -n 1; }

# The registry's software keys (the machine's, where an installer registers products, their entries
# and their components, and the user's) and the files of the prefix's drive C:, to compare before the
# first install and after the last uninstall. The hardware and device keys are left out, and so is
# Wine's key of temporary display parameters: Wine rewrites them whenever a program opens the display. The user's settings folder is checked on its own;
# temporary folders are nobody's.
snapshot() {
  local dir=$1 name=$2 hive user
  user=$(wine_user "$dir")
  for hive in machine user; do
    local key=HKEY_LOCAL_MACHINE\\Software
    [ $hive = user ] && key=HKEY_CURRENT_USER
    "$desktop" "$dir" run regedit /E "Z:${work//\//\\}\\$name.$hive.reg" "$key"
    # Wine keeps the display's current parameters in a volatile key of its own.
    iconv -f UTF-16LE -t UTF-8 "$work/$name.$hive.reg" | tr -d '\r' |
      awk '/^\[/ { skip = index($0, "[HKEY_CURRENT_USER\\Software\\Wine\\Temporary System Parameters") == 1 } !skip' \
        >"$work/$name.$hive.txt"
  done
  (cd "$dir/prefix/drive_c" && find . -path "./users/$user/AppData/Roaming/mirte" -prune -o \
    -path "./users/$user/Temp" -prune -o -path "./users/$user/AppData/Local/Temp" -prune -o \
    -path ./windows/temp -prune -o -print | sort) >"$work/$name.files"
}

# The uninstall entries named mirte: "KEY<tab>DisplayVersion<tab>Publisher" each.
entries() {
  "$desktop" "$1" run reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s | tr -d '\r' |
    awk '/^HKEY_/ { key = $0; name = version = publisher = "" }
         $1 == "DisplayName" { name = substr($0, index($0, "REG_SZ") + 10) }
         $1 == "DisplayVersion" { version = substr($0, index($0, "REG_SZ") + 10) }
         $1 == "Publisher" { publisher = substr($0, index($0, "REG_SZ") + 10)
                             if (name == "mirte") print key "\t" version "\t" publisher }'
}

prime_installer() {
  mkdir -p "$work/primer"
  echo "not mirte" >"$work/primer/primer.txt"
  cat >"$work/primer/primer.wxs" <<'WXS'
<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="*" Name="installer primer" Language="1033" Version="1.0.0" Manufacturer="test"
           UpgradeCode="3F1A0C52-7B9E-4D2A-8C61-0E5B9D7A4F13">
    <Package InstallerVersion="500" Compressed="yes" InstallScope="perMachine"/>
    <Media Id="1" Cabinet="primer.cab" EmbedCab="yes"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFiles64Folder">
        <Directory Id="PrimerFolder" Name="installer primer">
          <Component Id="Primer" Guid="6D2B8E41-0A7C-4F95-B3D8-1C9E5A7F2B60" Win64="yes">
            <File Id="primer.txt" Name="primer.txt" Source="primer.txt" KeyPath="yes"/>
          </Component>
        </Directory>
      </Directory>
    </Directory>
    <Feature Id="Primer" Level="1"><ComponentRef Id="Primer"/></Feature>
  </Product>
</Wix>
WXS
  (cd "$work/primer" && wixl -a x64 -o primer.msi primer.wxs)
  local msi="Z:${work//\//\\}\\primer\\primer.msi"
  "$desktop" "$1" run msiexec /i "$msi" /qn && "$desktop" "$1" run msiexec /x "$msi" /qn ||
    fail "the installer primer did not install and uninstall"
}

expect_installed() {
  local dir=$1 scr=$2 version=$3 publisher=$4 list
  cmp -s "$dir/prefix/drive_c/windows/system32/mirte.scr" "$scr" ||
    fail "C:\\windows\\system32\\mirte.scr is not the release's $scr"
  [ ! -e "$dir/prefix/drive_c/windows/syswow64/mirte.scr" ] || fail "mirte.scr went into the 32-bit system folder"
  list=$(entries "$dir")
  [ "$(grep -c . <<<"$list")" = 1 ] || fail "want one uninstall entry named mirte, got [$list]"
  [ "$(cut -f2 <<<"$list")" = "$version" ] || fail "the entry's DisplayVersion: [$list], want $version"
  [ "$(cut -f3 <<<"$list")" = "$publisher" ] || fail "the entry's Publisher: [$list], want $publisher"
}

case_msi() {
  local dir=$1 driver=$2 old_msi=$3
  shift 3
  # PACKAGE_ARGS: SCR WXS ICON README LICENSE VERSION FILE_VERSION MANUFACTURER NAME_VERSION
  local args=("$@")
  local scr=${args[0]} version=${args[5]} publisher=${args[7]} next major minor patch
  # The same program in an MSI of the next version.
  IFS=. read -r major minor patch <<<"$version"
  next=$major.$minor.$((patch + 1))
  local next_args=("${args[@]}")
  next_args[5]=$next
  next_args[8]=$next
  "$package" "$work/new" "${next_args[@]}" >/dev/null
  local new_msi
  new_msi=$(ls "$work"/new/*.msi)
  local winpath_old="Z:${old_msi//\//\\}" winpath_new="Z:${new_msi//\//\\}"

  # A run that failed may have left a product installed in the prefix: the case starts without one.
  local left
  for left in $(entries "$dir" | cut -f1); do
    "$desktop" "$dir" run msiexec /x "${left##*\\}" /qn || true
  done
  [ -z "$(entries "$dir")" ] || fail "cannot remove what an earlier run installed: $(entries "$dir")"
  [ ! -e "$dir/prefix/drive_c/windows/system32/mirte.scr" ] || fail "a mirte.scr installed by hand is in the way"

  # Every Windows has installed something before: the installer's own folder and keys exist. A
  # first install in a new prefix makes them, so an unrelated package goes in and out first.
  prime_installer "$dir"
  snapshot "$dir" before
  "$desktop" "$dir" run msiexec /i "$winpath_old" /qn || fail "msiexec /i exited with $?"
  expect_installed "$dir" "$scr" "$version" "$publisher"
  local key icon
  key=$(entries "$dir" | cut -f1)
  icon=$("$desktop" "$dir" run reg query 'HKLM\Software\Classes\Installer\Products' /s /v ProductIcon | tr -d '\r' |
    awk '$1 == "ProductIcon" { print substr($0, index($0, "REG_SZ") + 10) }')
  [ -n "$icon" ] || fail "the installed product has no icon"
  local icon_file=${icon#C:\\}
  icon_file=$dir/prefix/drive_c/${icon_file//\\//}
  cmp -s "$icon_file" "${args[2]}" || fail "the product's icon $icon is not mirte.ico"

  # The installed saver, started by its path in the system folder as the host starts it.
  local case
  for case in password saver_window_and_keys; do
    "$desktop" "$dir" run "$driver" 'C:\windows\system32\mirte.scr' "$case" || fail "the installed saver: $case"
  done

  # A user's settings, which no installer may take away.
  local settings
  settings=$dir/prefix/drive_c/users/$(wine_user "$dir")/AppData/Roaming/mirte/MIRTE03.INI
  mkdir -p "$(dirname "$settings")"
  printf '[MIRTE03]\r\nSpeed=120\r\nNumber=7\r\nBkGround=1\r\n' >"$settings"
  cp "$settings" "$work/settings.ini"

  "$desktop" "$dir" run msiexec /i "$winpath_new" /qn || fail "msiexec /i of the higher version exited with $?"
  expect_installed "$dir" "$work/new/mirte.scr" "$next" "$publisher"
  [ "$(entries "$dir" | cut -f1)" != "$key" ] || fail "the higher version kept the old product's entry"

  # The older version over the newer one is refused and changes nothing.
  if "$desktop" "$dir" run msiexec /i "$winpath_old" /qn; then fail "the older MSI installed over the newer"; fi
  expect_installed "$dir" "$work/new/mirte.scr" "$next" "$publisher"

  # Uninstalling as the entry does: by its product code.
  local code
  code=$(entries "$dir" | cut -f1)
  code=${code##*\\}
  "$desktop" "$dir" run msiexec /x "$code" /qn || fail "msiexec /x $code exited with $?"
  [ -z "$(entries "$dir")" ] || fail "an uninstall entry is left: $(entries "$dir")"
  snapshot "$dir" after
  local what
  for what in files machine.txt user.txt; do
    if ! diff "$work/before.$what" "$work/after.$what" >"$work/diff"; then
      fail "the uninstall left $what changed: $(head -40 "$work/diff")"
    fi
  done
  cmp -s "$settings" "$work/settings.ini" || fail "the user's MIRTE03.INI did not stay as it was"
  rm -rf "$(dirname "$settings")"
}

what=${1:-}
shift || true
case $what in
  zip) case_zip "$@" ;;
  sign) case_sign "$@" ;;
  msi) case_msi "$@" ;;
  *)
    echo "usage: release_cases.sh zip|sign|msi ARGS..." >&2
    exit 2
    ;;
esac
echo ok
