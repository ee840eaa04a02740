# Installs the file managers' "Send to Lumera" actions, configured with the installed host
# command's path, quoted for each file's own syntax. Run from cmake_install with
# LUMERA_COMMAND_PATH, SHARE_DIR (both without DESTDIR) and SOURCE_DIR set.

function(shell_word text out)
    string(REPLACE "'" "'\\''" text "${text}")
    set(${out} "'${text}'" PARENT_SCOPE)
endfunction()

shell_word("${LUMERA_COMMAND_PATH}" LUMERA_COMMAND_SHELL_WORD)
shell_word("${SHARE_DIR}" LUMERA_SHARE_SHELL_WORD)

# A desktop entry's Exec: a double-quoted argument, then the value's own escapes; % is doubled.
set(exec "${LUMERA_COMMAND_PATH}")
foreach(special "\\" "\"" "`" "$")
    string(REPLACE "${special}" "\\${special}" exec "${exec}")
endforeach()
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
set(LUMERA_COMMAND_DESKTOP_EXEC "\"${exec}\"")

# Thunar's command is a shell-like line inside XML, with its own % codes.
string(REPLACE "%" "%%" thunar "${LUMERA_COMMAND_SHELL_WORD}")
string(REPLACE "&" "&amp;" thunar "${thunar}")
string(REPLACE "<" "&lt;" thunar "${thunar}")
string(REPLACE ">" "&gt;" thunar "${thunar}")
string(REPLACE "'" "&apos;" thunar "${thunar}")
string(REPLACE "\"" "&quot;" thunar "${thunar}")
set(LUMERA_COMMAND_THUNAR_WORD "${thunar}")

set(executable OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# System-wide actions need not be executable; the installer makes the user's copies so.
foreach(entry
        "lumera-send.desktop.in;kio/servicemenus/lumera-send.desktop;readable"
        "lumera-send.nemo_action.in;nemo/actions/lumera-send.nemo_action;readable"
        "send-to-lumera.sh.in;lumera/nautilus-send-to-lumera;executable"
        "thunar-action.xml.in;lumera/thunar-action.xml;readable"
        "install-file-manager-actions.in;lumera/install-file-manager-actions;executable")
    list(GET entry 0 source)
    list(GET entry 1 target)
    list(GET entry 2 mode)
    message(STATUS "Installing: $ENV{DESTDIR}${SHARE_DIR}/${target}")
    configure_file("${SOURCE_DIR}/${source}" "$ENV{DESTDIR}${SHARE_DIR}/${target}" @ONLY
                   FILE_PERMISSIONS ${${mode}})
endforeach()
