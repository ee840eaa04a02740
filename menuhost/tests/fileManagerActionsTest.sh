#!/bin/sh
# Installs the project into a temporary device, then runs each file manager's action the way
# that file manager runs it, and the script that puts the actions into a user's folders.
#   fileManagerActionsTest.sh CMAKE BUILD_DIR
set -eu
cmake=$1
build=$2

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
device="$tmp/dev ice's"
share="$device/share"
"$cmake" --install "$build" --prefix "$device" >/dev/null
mkdir -p "$device/My Documents"
echo text > "$device/My Documents/read me.doc"
"$device/Program Files/Lumera/menuhost" register lumeramenu.dll

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# Runs one action's command line with %F replaced by the selected file, as given.
expect_request() {
    name=$1
    rm -f "$device/lmreq.dat"
    if ! (cd "$device/My Documents" && sh -c "$2"); then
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

file="$device/My Documents/read me.doc"
quoted_file=$(quote "$file")

# Nautilus runs the script in the shown folder with the selected names as arguments.
expect_request Nautilus "$(quote "$share/nautilus/scripts/Send to Lumera") 'read me.doc'"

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
home="$tmp/home"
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
    HOME="$home" XDG_DATA_HOME= XDG_CONFIG_HOME= "$share/lumera/install-file-manager-actions" >/dev/null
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

HOME="$home" XDG_DATA_HOME= XDG_CONFIG_HOME= "$share/lumera/install-file-manager-actions" --remove >/dev/null
[ ! -e "$home/.local/share/kio/servicemenus/lumera-send.desktop" ] || fail "KDE action not removed"
[ ! -e "$home/.local/share/nautilus/scripts/Send to Lumera" ] || fail "Nautilus script not removed"
[ ! -e "$home/.local/share/nemo/actions/lumera-send.nemo_action" ] || fail "Nemo action not removed"
! grep -q 'lumera-send-to-lumera' "$uca" || fail "Thunar action not removed"
grep -q 'Open Terminal Here' "$uca" || fail "the user's own Thunar action was removed"

# A Thunar that has no action file yet gets a whole one.
rm -f "$uca"
HOME="$home" XDG_DATA_HOME= XDG_CONFIG_HOME= "$share/lumera/install-file-manager-actions" >/dev/null
[ "$(sed -n 2p "$uca")" = '<actions>' ] && grep -q 'lumera-send-to-lumera' "$uca" ||
    fail "no whole Thunar action file"

[ "$failures" = 0 ] && echo "every file manager's action sends the file"
exit "$failures"
