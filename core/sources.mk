# The host-free core: the sources of each computation, relative to the
# project's root. Each group is a library of its own that links the groups it
# names; nothing here includes or links anything of a host. Read by CMake
# (cmake/SoftzoneSources.cmake), the Octave package's Makefile and
# mex/build_mex.m.
parallel_core = core/parallel/pieces.cpp
zonetest_core = $(parallel_core) core/zonetest/zone_index.cpp core/zonetest/zone_input.cpp
refmath_core = core/refmath/glibc_data.cpp core/refmath/refmath.cpp
softdata_core = $(refmath_core) core/softdata/console_sink.cpp core/softdata/gauss_factor.cpp core/softdata/romberg.cpp core/softdata/soft_inputs.cpp core/softdata/soft_pdf.cpp
softdens_core = $(softdata_core) core/softdens/gauss_soft_integral.cpp
softstat_core = $(softdata_core) core/softstat/gauss_soft_moment.cpp
softexact_core = $(parallel_core) core/softexact/normal_tail.cpp core/softexact/gauss_kronrod.cpp core/softexact/fast_math_tables.cpp core/softexact/limit_sums.cpp core/softexact/soft_exact.cpp
inzone_core = $(zonetest_core) core/inzone/inzone_input.cpp core/inzone/ring_edges.cpp core/inzone/ring_index.cpp
