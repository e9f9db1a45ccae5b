function build_mex(outdir)
%BUILD_MEX  Build the toolbox's MEX modules for this MATLAB.
%
%   build_mex          builds them into the folder build/matlab of the toolbox.
%   build_mex(outdir)  builds them into outdir.
%
%   The modules and their sources are those of mex/modules.mk (with the
%   core's groups of core/sources.mk), the lists every build of the modules
%   uses, compiled with MATLAB's mex command and the C++ compiler chosen by
%   "mex -setup C++", against MATLAB's separate-complex C API (-R2017b), with
%   the backend mex/host/matlab/matlab_host.cpp. Every compiler mex may use is
%   told to compile C++17 without contraction into fused multiply-adds, in the
%   way it reads it: MSVC through COMPFLAGS (/std:c++17 /fp:precise), MinGW-w64,
%   GCC and Clang through CXXFLAGS (-std=c++17 -ffp-contract=off), so that
%   results match the other builds bit for bit. Each module's help file is
%   copied beside it, with the functions and classes (@zoneindex) it serves. Add outdir to the path to use the functions:
%   addpath(outdir).

root = fileparts(fileparts(mfilename('fullpath')));
if nargin < 1
    outdir = fullfile(root, 'build', 'matlab');
end
if ~exist(outdir, 'dir')
    mkdir(outdir);
end

lists = read_lists({fullfile(root, 'core', 'sources.mk'), fullfile(root, 'mex', 'modules.mk')});
modules = strsplit(strtrim(lists.modules));
backend = fullfile(root, 'mex', 'host', 'matlab', 'matlab_host.cpp');
flags = compiler_flags();

for k = 1:numel(modules)
    name = modules{k};
    files = unique(expand(lists, name));
    files = cellfun(@(f) fullfile(root, f), files, 'UniformOutput', false);
    mex('-R2017b', flags{:}, ['-I' root], '-outdir', outdir, '-output', name, backend, files{:});
    copyfile(fullfile(root, 'mex', name, [name '.m']), outdir);
    % The Octave functions a module serves, their private helpers and the
    % classes it serves (@name folders), if any.
    copyfile(fullfile(root, 'mex', name, '*.m'), outdir);
    if exist(fullfile(root, 'mex', name, 'private'), 'dir')
        copyfile(fullfile(root, 'mex', name, 'private'), fullfile(outdir, 'private'));
    end
    classes = dir(fullfile(root, 'mex', name, '@*'));
    for c = 1:numel(classes)
        copyfile(fullfile(root, 'mex', name, classes(c).name), fullfile(outdir, classes(c).name));
    end
end
fprintf('Built %s in %s\n', strjoin(modules, ', '), outdir);
end

% The flags that make the selected C++ compiler build C++17 without fused
% multiply-adds. When the selection cannot be read, both forms are passed:
% each compiler reads only its own variable.
function flags = compiler_flags()
msvc = {'COMPFLAGS=$COMPFLAGS /std:c++17 /fp:precise'};
gnu = {'CXXFLAGS=$CXXFLAGS -std=c++17 -ffp-contract=off'};
try
    cc = mex.getCompilerConfigurations('C++', 'Selected');
    name = lower([cc.ShortName ' ' cc.Name]);
catch
    name = '';
end
if isempty(name)
    flags = [msvc, gnu];
elseif ~isempty(strfind(name, 'msvc')) || ~isempty(strfind(name, 'visual'))
    flags = msvc;
else
    flags = gnu;
end
end

% The lists of the make-style files: "name = item item ..." per line.
function lists = read_lists(files)
lists = struct();
for f = 1:numel(files)
    lines = strsplit(fileread(files{f}), {'\r\n', '\n'});
    for k = 1:numel(lines)
        tokens = regexp(lines{k}, '^([a-z_0-9]+) *= *(.*)$', 'tokens', 'once');
        if ~isempty(tokens)
            lists.(tokens{1}) = tokens{2};
        end
    end
end
end

% The source files of list name, the groups it names expanded.
function files = expand(lists, name)
files = {};
items = strsplit(strtrim(lists.(name)));
for k = 1:numel(items)
    group = regexp(items{k}, '^\$\(([a-z_0-9]+)\)$', 'tokens', 'once');
    if isempty(group)
        files{end + 1} = items{k}; %#ok<AGROW>
    else
        files = [files, expand(lists, group{1})]; %#ok<AGROW>
    end
end
end
