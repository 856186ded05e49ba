#pragma once

// What one field of a stored record holds. Texts and bytes may be absent; lists
// are never absent (empty instead); a link is an optional reference to another
// stored record, a link list an ordered list of such references (the same
// record may appear more than once).
enum class ObjectFieldKind {
    Text,
    Bytes,
    TextList,
    BytesList,
    Link,
    LinkList,
};
