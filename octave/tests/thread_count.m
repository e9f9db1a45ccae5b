## n = thread_count (expected)
## [n, running] = thread_count (expected)
## The threads of this Octave process as /proc/self/task lists them, once
## they number expected or after two seconds without (a joined thread may be
## listed a moment longer while the kernel ends it; expected = -1 reads once),
## and how many of them other than the calling one are running (state R).
function [n, running] = thread_count (expected)
  deadline = time () + 2;
  do
    tasks = dir ("/proc/self/task");
    tasks = tasks(! ismember ({tasks.name}, {".", ".."}));
    n = numel (tasks);
    if (n == expected || expected < 0 || time () > deadline)
      break;
    endif
    pause (0.005);
  until (false)
  running = 0;
  self = sprintf ("%d", getpid ());
  for k = 1:n
    if (strcmp (tasks(k).name, self))
      continue;
    endif
    stat = fileread (fullfile ("/proc/self/task", tasks(k).name, "stat"));
    state = regexp (stat, '\) (\S)', "tokens", "once");
    running += ! isempty (state) && strcmp (state{1}, "R");
  endfor
endfunction
