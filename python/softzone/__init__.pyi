from typing import Optional, Tuple

import numpy as np
import numpy.typing as npt

__version__: str
BOUNDARY_TOLERANCE: float

_Flags = Tuple[npt.NDArray[np.bool_], npt.NDArray[np.bool_]]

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
