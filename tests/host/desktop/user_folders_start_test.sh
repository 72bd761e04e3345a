#!/bin/bash
# `vantrel open` on a private X server with odd but valid user folders, which only choose where the
# file dialogs start: a Documents folder and a home whose names are not UTF-8, and a user-dirs.dirs
# that is a folder, a FIFO or a link to /dev/zero. Each time the main window comes and File > Exit
# ends the program with status 0. Screenshots of each start go to OUT.
# usage: user_folders_start_test.sh VANTREL OUT
set -u
vantrel=$1 out=$2
source "$(dirname "$0")/desktop_lib.sh"
desktop_start "$out"
main="mouse-occlusion.csv - Vantrel"

# The set-up NAME made in OUT/NAME (its home, its config folder), then the program started with them.
start_with() {
    step "vantrel open with $1"
    local home=$out/$1/$2 config=$out/$1/config
    mkdir -p "$home" "$config"
    "$3" "$home" "$config/user-dirs.dirs"
    desktop_launch env HOME="$home" XDG_CONFIG_HOME="$config" "$vantrel" open
    wait_window "$main"
    settle
    shot "start-$1"
    exit_from_menu
}
latin1_documents() {
    mkdir -p "$1/$(printf 'Do\xe9cs')"
    printf 'XDG_DOCUMENTS_DIR="$HOME/Do\xe9cs"\n' >"$2"
}
no_file() { :; }
a_folder() { mkdir "$2"; }
a_fifo() { mkfifo "$2"; }
endless() { ln -s /dev/zero "$2"; }

start_with documents-latin1 home latin1_documents
start_with home-latin1 "$(printf 'ho\xffme')" no_file
start_with dirs-folder home a_folder
start_with dirs-fifo home a_fifo
start_with dirs-dev-zero home endless
echo "1 passed, 0 failed"
