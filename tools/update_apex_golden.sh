#!/bin/sh
# Rewrites the golden APEX reports under tests/viewer/apex/golden from the demo
# dictionary; review the result as a diff before committing it.
set -e
cd "$(dirname "$0")/.."
cmake --build --preset dev-asan --target viewer_apex_test
LORVANE_UPDATE_GOLDEN=1 build/dev-asan/tests/viewer_apex_test --gtest_filter='ApexWriters.EveryKind*'
git status --short tests/viewer/apex/golden
