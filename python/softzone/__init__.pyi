from typing import NamedTuple, Optional, Tuple

import numpy as np
import numpy.typing as npt

__version__: str
BOUNDARY_TOLERANCE: float

_Flags = Tuple[npt.NDArray[np.bool_], npt.NDArray[np.bool_]]

def inzone(
    x: npt.ArrayLike,
    y: npt.ArrayLike,
    xv: npt.ArrayLike,
    yv: npt.ArrayLike,
    *,
    threads: Optional[int] = ...,
) -> _Flags: ...
def zonetest(
    points: npt.ArrayLike,
    nodes: npt.ArrayLike,
    edges: Optional[npt.ArrayLike] = ...,
    *,
    threads: Optional[int] = ...,
) -> _Flags: ...

class Zone:
    def __init__(self, nodes: npt.ArrayLike, edges: Optional[npt.ArrayLike] = ...) -> None: ...
    def classify(self, points: npt.ArrayLike, threads: Optional[int] = ...) -> _Flags: ...
    @property
    def nodes(self) -> npt.NDArray[np.float64]: ...
    @property
    def edges(self) -> npt.NDArray[np.int64]: ...
    def __len__(self) -> int: ...
    @classmethod
    def from_shapely(cls, geometry: object) -> "Zone": ...

def softdens(
    softPdfType: npt.ArrayLike,
    Nl: npt.ArrayLike,
    Limi: npt.ArrayLike,
    Prob: npt.ArrayLike,
    Mean: npt.ArrayLike,
    C: npt.ArrayLike,
    AbsTol: npt.ArrayLike,
    RelTol: npt.ArrayLike,
) -> Tuple[float, float, int]: ...
def softstat(
    softPdfType: npt.ArrayLike,
    Nl: npt.ArrayLike,
    Limi: npt.ArrayLike,
    Prob: npt.ArrayLike,
    Mean: npt.ArrayLike,
    C: npt.ArrayLike,
    As: npt.ArrayLike,
    bs: npt.ArrayLike,
    p: npt.ArrayLike,
    AbsTol: npt.ArrayLike,
    RelTol: npt.ArrayLike,
) -> Tuple[float, float, int]: ...

_Real = npt.NDArray[np.float64]
_Status = npt.NDArray[np.int32]

def softintegral(
    kind: str, limits: npt.ArrayLike, values: npt.ArrayLike, Mean: npt.ArrayLike, C: npt.ArrayLike,
    *, AbsTol: float = ..., RelTol: float = ..., threads: Optional[int] = ...,
) -> Tuple[_Real, _Real, _Status]: ...
def softmoment(
    kind: str, limits: npt.ArrayLike, values: npt.ArrayLike, Mean: npt.ArrayLike, C: npt.ArrayLike,
    As: npt.ArrayLike, bs: npt.ArrayLike, p: npt.ArrayLike,
    *, AbsTol: float = ..., RelTol: float = ..., threads: Optional[int] = ...,
) -> Tuple[_Real, _Real, _Status]: ...

class SoftPosterior(NamedTuple):
    mean: _Real
    variance: _Real
    integral: _Real
    status: _Status
    err_mean: _Real
    err_variance: _Real
    err_integral: _Real

def softposterior(
    kind: str, limits: npt.ArrayLike, values: npt.ArrayLike, Mean: npt.ArrayLike, C: npt.ArrayLike,
    *, AbsTol: float = ..., RelTol: float = ..., threads: Optional[int] = ...,
) -> SoftPosterior: ...
