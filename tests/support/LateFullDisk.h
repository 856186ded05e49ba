#pragma once

#include <QByteArray>

#include <algorithm>

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

// A disk that reports every write of a file done, yet gives back zeros for
// its last block once synced: a network or failing disk that ran full late.
// The file keeps its size; only reading it back shows the loss.
inline int syncLosingTheLastBlock(int fd)
{
    // The descriptor may be open for reading only (a file another writer
    // made): the loss comes through a descriptor of its own.
    const int loss = ::open(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), O_WRONLY | O_CLOEXEC);
    if (loss < 0)
        return -1;
    const off_t size = ::lseek(loss, 0, SEEK_END);
    const QByteArray zeros(4096, '\0');
    const off_t from = std::max<off_t>(0, size - off_t(zeros.size()));
    const bool lost = ::pwrite(loss, zeros.constData(), size_t(size - from), from) >= 0;
    ::close(loss);
    return lost ? ::fsync(fd) : -1;
}
