#!/bin/sh
# Installs the project into a temporary prefix, then runs each file manager's action the way
# that file manager runs it, for a user whose documents folder holds the file: the action's
# lumera --send lays out that user's device and sends the file through it. Then the script that
# puts the actions into a user's folders.
#   fileManagerActionsTest.sh CMAKE BUILD_DIR
set -eu
cmake=$1
build=$2

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/pre fix's"
share="$prefix/share"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
home="$tmp/home"
documents="$home/Documents"
mkdir -p "$documents"
echo text > "$documents/read me.doc"
device="$home/.local/share/lumera/device"
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_DATA_DIRS LUMERA_DEVICE_ROOT
export HOME="$home"

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# Runs one action's command line with %F replaced by the selected file, as given.
expect_request() {
    name=$1
    rm -f "$device/lmreq.dat"
    if ! (cd "$documents" && sh -c "$2" >/dev/null); then
        fail "$name: the command failed: $2"
        return
    fi
    request=$(cat "$device/lmreq.dat" 2>/dev/null || echo "(no request file)")
    [ "$request" = '\My Documents\read me.doc' ] || fail "$name: the request holds $request"
}

# The command with %F replaced by the given text.
with_files() {
    printf '%s%s%s' "${1%%"%F"*}" "$2" "${1#*"%F"}"
}

# A word for sh -c that stands for the text.
quote() {
    printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"
}

file="$documents/read me.doc"
quoted_file=$(quote "$file")

# Nautilus runs the script in the shown folder with the selected names as arguments.
expect_request Nautilus "sh $(quote "$share/lumera/nautilus-send-to-lumera") 'read me.doc'"

# KDE: the Exec value's escapes undone, %F as quoted paths.
kde=$(sed -n 's/^Exec=//p' "$share/kio/servicemenus/lumera-send.desktop" | sed 's/\\\\/\\/g')
expect_request KDE "$(with_files "$kde" "$quoted_file")"

# Nemo escapes the blanks of the paths it puts in for %F.
nemo=$(sed -n 's/^Exec=//p' "$share/nemo/actions/lumera-send.nemo_action")
escaped_file=$(printf '%s' "$file" | sed "s/ /\\\\ /g; s/'/\\\\'/g")
expect_request Nemo "$(with_files "$nemo" "$escaped_file")"

# Thunar: the command's XML escapes undone, %F as quoted paths.
thunar=$(sed -n 's:.*<command>\(.*\)</command>.*:\1:p' "$share/lumera/thunar-action.xml" |
         sed "s/&apos;/'/g; s/&quot;/\"/g; s/&lt;/</g; s/&gt;/>/g; s/&amp;/\\&/g")
expect_request Thunar "$(with_files "$thunar" "$quoted_file")"

# Into a user's own folders, keeping the user's other Thunar actions; twice installs once.
mkdir -p "$home/.config/Thunar"
cat > "$home/.config/Thunar/uca.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<actions>
<action>
	<name>Open Terminal Here</name>
	<unique-id>1234-1</unique-id>
	<command>exo-open --launch TerminalEmulator</command>
</action>
</actions>
XML
for round in 1 2; do
    "$share/lumera/install-file-manager-actions" >/dev/null
done
for installed in "$home/.local/share/kio/servicemenus/lumera-send.desktop" \
                 "$home/.local/share/nautilus/scripts/Send to Lumera"; do
    [ -x "$installed" ] || fail "not installed as executable: $installed"
done
[ -f "$home/.local/share/nemo/actions/lumera-send.nemo_action" ] || fail "no Nemo action"
uca="$home/.config/Thunar/uca.xml"
[ "$(grep -c 'lumera-send-to-lumera' "$uca")" = 1 ] || fail "Thunar action not there once"
[ "$(grep -c 'Open Terminal Here' "$uca")" = 1 ] || fail "the user's own Thunar action was lost"
[ "$(grep -c '</actions>' "$uca")" = 1 ] || fail "Thunar's file is not whole"

"$share/lumera/install-file-manager-actions" --remove >/dev/null
[ ! -e "$home/.local/share/kio/servicemenus/lumera-send.desktop" ] || fail "KDE action not removed"
[ ! -e "$home/.local/share/nautilus/scripts/Send to Lumera" ] || fail "Nautilus script not removed"
[ ! -e "$home/.local/share/nemo/actions/lumera-send.nemo_action" ] || fail "Nemo action not removed"
! grep -q 'lumera-send-to-lumera' "$uca" || fail "Thunar action not removed"
grep -q 'Open Terminal Here' "$uca" || fail "the user's own Thunar action was removed"

# A Thunar that has no action file yet gets a whole one.
rm -f "$uca"
"$share/lumera/install-file-manager-actions" >/dev/null
[ "$(sed -n 2p "$uca")" = '<actions>' ] && grep -q 'lumera-send-to-lumera' "$uca" ||
    fail "no whole Thunar action file"

# The prefix is not among the desktop's data folders: the desktop entry and the icon come along,
# and go again with the actions; where it is, they are not copied.
entry="$home/.local/share/applications/Lumera.desktop"
icon="$home/.local/share/icons/hicolor/48x48/apps/lumera.png"
[ -f "$entry" ] && [ -f "$icon" ] || fail "no desktop entry and icon in the user's folders"
grep -qF "Exec=\"$prefix/bin/lumera\"" "$entry" || fail "the desktop entry does not run lumera"
"$share/lumera/install-file-manager-actions" --remove >/dev/null
[ ! -e "$entry" ] && [ ! -e "$icon" ] || fail "desktop entry or icon not removed"
XDG_DATA_DIRS="/usr/share:$share" "$share/lumera/install-file-manager-actions" >/dev/null
[ ! -e "$entry" ] || fail "desktop entry copied though the desktop sees the install"

# The host install stays out of a device: none in the prefix, and a device prefix is refused.
[ ! -e "$prefix/Program Files" ] || fail "the install laid out a device in the prefix"
[ -x "$device/Program Files/Lumera/menuhost" ] || fail "the action laid out no device"
if "$cmake" --install "$build" --prefix "$device" >/dev/null 2>&1; then
    fail "the install went into a device"
fi
[ ! -e "$device/bin" ] && [ ! -e "$device/share" ] || fail "host files in the device"

[ "$failures" = 0 ] && echo "every file manager's action sends the file"
exit "$failures"
