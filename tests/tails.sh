# The command-tail files' one reader (tests/command_tails.txt, tests/imb_tails.txt), for the
# cross checks and the page's checks alike. Sourced, not run.
#
# read_tails FILE prints each tail as the file writes it, one a line: its printf escapes (\t,
# \xdd) still in it; a line that starts with # and an empty line are no tail.
read_tails() {
    local line
    while IFS= read -r line; do
        case $line in
        "#"* | "") ;;
        *) line=${line#\'}; printf '%s\n' "${line%\'}" ;;
        esac
    done <"$1"
}
