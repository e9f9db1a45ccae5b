# The MEX modules: the sources of each, relative to the project's root, with
# the core's groups of core/sources.mk. Every build of a module takes its
# sources from here (CMake for the stand-in host, GNU Octave and 32-bit
# Windows; the Octave package's Makefile; mex/build_mex.m for MATLAB) and adds
# the host backend it builds for (mex/host/<host>/). modules lists the modules.
mex_soft = $(softdata_core) mex/host/host_console.cpp mex/softdata/soft_gateway.cpp
mex_runtime = $(parallel_core) mex/host/host_runtime.cpp
zonetest = $(zonetest_core) $(mex_runtime) mex/zonetest/zonetest_gateway.cpp
softdens = $(softdens_core) $(mex_soft) mex/softdens/softdens_gateway.cpp
softstat = $(softstat_core) $(mex_soft) mex/softstat/softstat_gateway.cpp
softexact = $(softexact_core) $(mex_runtime) mex/softexact/softexact_gateway.cpp
inzone_mex = $(inzone_core) $(mex_runtime) mex/inzone_mex/inzone_gateway.cpp
mex_prepared = $(mex_runtime) mex/prepared/prepared.cpp
zoneindex_mex = $(zonetest_core) $(mex_prepared) mex/zoneindex_mex/zoneindex_gateway.cpp
modules = zonetest softdens softstat softexact inzone_mex zoneindex_mex
