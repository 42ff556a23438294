"""Type stubs of the varnok package (the native part is varnok._varnok)."""

import os
from typing import Any, Dict, Iterator, List, NamedTuple, Optional, Sequence, Tuple, TypeVar, Union, final, overload

__version__: str
DEFAULT_DATABASE: str

#: A character: a str of one character, an int code point, or "U+XXXX".
_Key = Union[str, int]
#: A radical-stroke source: its field name or number 0 to 5.
_Source = Union[str, int]
_T = TypeVar("_T")
_Path = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]

class DatabaseError(ValueError):
    """A file or image that is not a varnok database or Unihan text, or a damaged one."""

class LimitError(ValueError):
    """A database that the binary format's limits cannot hold."""

class FindResult(List[int]):
    """What Database.find() gives: a list of code points, with why none were found."""

    why_none: Optional[str]

class RadicalStroke(NamedTuple):
    radical: int
    residual_strokes: int

class CidGlyph(NamedTuple):
    cid: int
    radical: Optional[int]
    radical_form_strokes: Optional[int]
    residual_strokes: Optional[int]
    glyph_strokes: Optional[int]

class HanYuPosition(NamedTuple):
    volume: int
    page: int
    position: int
    virtual: int

class Block(NamedTuple):
    first: int
    last: int

@final
class Record:
    """What the database holds for one character; read-only."""

    @property
    def code_point(self) -> int: ...
    @property
    def character(self) -> str: ...
    @property
    def radical_strokes(self) -> Dict[str, List[RadicalStroke]]: ...
    @property
    def total_strokes(self) -> Optional[int]: ...
    @property
    def cids(self) -> List[CidGlyph]: ...
    @property
    def readings(self) -> Dict[str, List[str]]: ...
    @property
    def han_yu(self) -> Optional[HanYuPosition]: ...
    def to_dict(self) -> Dict[str, Any]: ...
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

class Database:
    """A database of CJK ideograph properties from the Unicode Han database."""

    def __init__(self, path: Optional[_Path] = None) -> None: ...
    @staticmethod
    def from_bytes(data: Union[bytes, bytearray, memoryview]) -> "Database": ...
    def __getitem__(self, key: _Key) -> Record: ...
    @overload
    def get(self, key: _Key) -> Optional[Record]: ...
    @overload
    def get(self, key: _Key, default: _T) -> Union[Record, _T]: ...
    def __contains__(self, key: object) -> bool: ...
    def __len__(self) -> int: ...
    def __iter__(self) -> Iterator[int]: ...
    def records(self) -> Iterator[Record]: ...
    def radical(self, key: _Key, source: Optional[_Source] = None, n: int = 0) -> Optional[int]: ...
    def strokes(self, key: _Key, source: Optional[_Source] = None, n: int = 0) -> Optional[int]: ...
    def set_source_preference(self, sources: Sequence[Optional[_Source]]) -> None: ...
    @property
    def source_preference(self) -> Tuple[Optional[str], ...]: ...
    def char_for_cid(self, cid: int) -> Optional[str]: ...
    def readings(self, key: _Key, reading_list: Union[str, int]) -> List[str]: ...
    def blocks(self) -> List[Block]: ...
    def find(
        self,
        *,
        radical: Optional[Union[int, str]] = None,
        strokes: Optional[int] = None,
        source: Optional[_Source] = None,
        total_strokes: Optional[int] = None,
        reading: Optional[str] = None,
        exact_reading: bool = False,
        reading_list: Optional[Union[str, int]] = None,
        cid: Optional[int] = None,
    ) -> FindResult: ...
    def save(self, path: _Path, listing: bool = False) -> None: ...
    @property
    def name(self) -> str: ...
