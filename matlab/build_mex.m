function build_mex(outdir)
%BUILD_MEX  Build zonetest, softdens and softstat as MEX files for this MATLAB.
%
%   build_mex          builds them into the folder mex beside this script.
%   build_mex(outdir)  builds them into outdir.
%
%   The modules are compiled from the toolbox's own sources with MATLAB's
%   mex command and the C++ compiler chosen by "mex -setup C++", against
%   MATLAB's separate-complex C API (-R2017b), as C++17 and without
%   contraction into fused multiply-adds, so that results match the other
%   builds bit for bit. The help files zonetest.m, softdens.m and
%   softstat.m are copied beside the modules. Add outdir to the path to use
%   the functions: addpath(outdir).

root = fileparts(fileparts(mfilename('fullpath')));
if nargin < 1
    outdir = fullfile(root, 'matlab', 'mex');
end
if ~exist(outdir, 'dir')
    mkdir(outdir);
end

in = @(varargin) fullfile(root, varargin{:});
backend = {in('matlab', 'matlab_host.cpp')};
console = {in('host', 'console.cpp')};
modules = {
    'zonetest', [backend, sources(in('zonetest'))]
    'softdens', [backend, console, sources(in('softdata')), sources(in('softdens'))]
    'softstat', [backend, console, sources(in('softdata')), sources(in('softstat'))]
};
includes = strcat('-I', {in('host'), in('zonetest'), in('softdata'), in('softdens'), in('softstat')});

if ispc
    flags = {'COMPFLAGS=$COMPFLAGS /std:c++17 /fp:precise'};
else
    flags = {'CXXFLAGS=$CXXFLAGS -std=c++17 -ffp-contract=off'};
end

for k = 1:size(modules, 1)
    name = modules{k, 1};
    mex('-R2017b', flags{:}, includes{:}, '-outdir', outdir, '-output', name, modules{k, 2}{:});
    copyfile(in('octave', 'inst', [name '.m']), outdir);
end
fprintf('Built zonetest, softdens and softstat in %s\n', outdir);
end

% The C++ sources in a folder.
function files = sources(folder)
listing = dir(fullfile(folder, '*.cpp'));
files = fullfile(folder, {listing.name});
end
