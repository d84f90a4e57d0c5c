# Sourced by build.sh and test.sh: how the builds (the main one and the fuzz
# projects the tests build) use the compiler cache.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
# Hash paths relative to the checkout, so every clone shares the cache; the
# prefix map that makes the objects' file names relative (CMakeLists.txt)
# names the checkout itself, so it stays out of the hash.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
export CCACHE_IGNOREOPTIONS="-ffile-prefix-map=*"
# The resource compiler stamps each file it packs with its modification time,
# which differs from clone to clone: it takes the last commit's time instead.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && t=$(git log -1 --format=%ct 2>/dev/null); then
  export SOURCE_DATE_EPOCH=$t
fi
