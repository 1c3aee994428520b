# shellcheck shell=bash
# Where tests/release_check.sh writes or mounts into the fresh system from this machine, the path
# must stay inside it: a symbolic link that the new system holds (one of its packages', or one
# planted there) would take the write to this machine's own files. Sourced.
#
# refuse_links FOLDER PATH: fails, naming it, where any part of PATH (relative to FOLDER, the
# fresh system's folder) is a symbolic link or "..", the last part included; parts that do not
# exist yet are fine, since what is made there is made in a folder that was checked. Nothing
# else runs in the fresh system while the check writes to it, so nothing can plant a link
# between the check and the write.
refuse_links() {
    local folder=$1 path=$1 part
    local -a parts
    IFS=/ read -r -a parts <<<"$2"
    for part in "${parts[@]}"; do
        if [ -z "$part" ] || [ "$part" = . ]; then
            continue
        fi
        path=$path/$part
        if [ "$part" = .. ] || [ -L "$path" ]; then
            echo "release_check: ${path#"$folder"/} in the fresh system is a symbolic link or" \
                "leads out of it: nothing is written there from this machine" >&2
            return 1
        fi
    done
}
