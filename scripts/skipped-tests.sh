#!/bin/sh
# Lists the tests that skipped in a run of the suite, with their reasons
# (the file the test programs wrote through KORVAF_SKIPPED_TESTS), and
# fails when one skipped for want of a server or a program: the scripts
# that run the suite start the server and install the programs, so such a
# skip means a test that should have run did not.
#   skipped-tests.sh FILE
FILE=$1
if [ ! -s "$FILE" ]; then
    echo "Test saltati: nessuno."
    exit 0
fi
echo "Test saltati ($(wc -l <"$FILE")):"
sort "$FILE" | sed 's/^/  /'
MISSING=$(grep -c ': \[manca\] ' "$FILE" || true)
if [ "$MISSING" -gt 0 ]; then
    echo "$MISSING test saltati per un server o un programma che dovevano esserci ([manca])." >&2
    exit 1
fi
