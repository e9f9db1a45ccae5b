from typing import Any, Callable, Optional, Tuple, Union

import dask.array as da
from dask.delayed import Delayed

from softzone import Zone

_Shared = Union[Delayed, Any]  # a Delayed or a distributed Future holding a Zone

def shared_zone(zone: Union[Zone, _Shared]) -> _Shared: ...
def classify(
    points: Any, zone: Union[Zone, _Shared], threads: Optional[int] = ...
) -> Tuple[da.Array, da.Array]: ...
def apply_normals(
    func: Callable[..., Any],
    kind: Any,
    limits: Any,
    values: Any,
    mean: Any,
    C: Any,
    *more: Any,
    **options: Any,
) -> Union[da.Array, Tuple[da.Array, ...]]: ...
def softintegral(
    kind: str, limits: Any, values: Any, Mean: Any, C: Any, **options: Any
) -> Tuple[da.Array, da.Array, da.Array]: ...
def softmoment(
    kind: str, limits: Any, values: Any, Mean: Any, C: Any, As: Any, bs: Any, p: Any, **options: Any
) -> Tuple[da.Array, da.Array, da.Array]: ...
def softposterior(kind: str, limits: Any, values: Any, Mean: Any, C: Any, **options: Any) -> Any: ...
