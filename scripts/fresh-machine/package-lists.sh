# Reads scripts/packages/*.txt the one way scripts/setup and the fresh-machine
# check both need: one package per line, "#" starts a comment (also after the
# package), lists named test*.txt are for the tests only.

# package_lists DIR: sets program_lists and test_lists to the lists in DIR.
package_lists() {
    program_lists=() test_lists=()
    local f
    for f in "$1"/*.txt; do
        case "$(basename "$f")" in
            test*.txt) test_lists+=("$f") ;;
            *) program_lists+=("$f") ;;
        esac
    done
}

# packages_of LIST...: the packages the lists name, sorted, once each.
packages_of() { (($#)) || return 0; sed 's/#.*//' "$@" | awk 'NF { print $1 }' | sort -u; }
