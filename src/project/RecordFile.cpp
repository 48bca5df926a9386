/*
 * Reads and writes the project file as fixed records numbered from 1, record n starting at byte (n
 * - 1) * 2790. Before any write, Write checks where the record may go, then WriteAt pads, writes
 * and flushes it. The tree searches (FindFreeRecord, FindLastSibling, FreeNodeChain) follow the
 * NextRec and ChildRec links, keeping a seen list so a looping or out-of-file link ends a chain.
 * Fail keeps only the first failure, so ErrorText names the first step that went wrong.
 */
#include "project/RecordFile.h"

#include "common/Numbers.h"

#include <algorithm>

namespace project {

RecordFile::RecordFile(const QString& path, Mode mode) : file_(path)
{
    QIODevice::OpenMode flags = QIODevice::ReadWrite | QIODevice::Unbuffered;
    // Read opens read-only; Create keeps ReadWrite without ExistingOnly, which lets QFile make a
    // missing file.
    if (mode == Mode::Read) flags = QIODevice::ReadOnly;
    if (mode == Mode::ReadWrite) flags |= QIODevice::ExistingOnly;
    // An empty path fails without trying to open anything.
    if (path.isEmpty() || !file_.open(flags)) Fail(QStringLiteral("open"));
}

void RecordFile::Fail(const QString& what)
{
    // Later failures are often results of the first, so they do not replace its text.
    if (failed_) return;
    failed_ = true;
    error_ = what + QStringLiteral(": ") + file_.fileName() + QStringLiteral(" (") +
             file_.errorString() + QLatin1Char(')');
}

int32_t RecordFile::RecordCount() const
{
    if (!file_.isOpen()) return 0;
    // Example: 2 * 2790 + 1395 bytes is 2.5 records and counts as 2, while one byte more counts as
    // 3. A length ToLong cannot convert counts as 0 records.
    return common::ToLong(static_cast<double>(file_.size()) / kRecordSize).value_or(0);
}

bool RecordFile::Read(int32_t recordNo, ProjectRecord& rec)
{
    if (!file_.isOpen() || recordNo < 1 || recordNo > RecordCount()) {
        Fail(QStringLiteral("read record %1").arg(recordNo));
        return false;
    }
    // Only a short last record reads less than a full record: with 2790 + 2000 bytes, record 2
    // reads 2000 bytes.
    const qint64 present = std::min<qint64>(kRecordSize, file_.size() - StartOf(recordNo));
    ProjectRecord loaded;  // all zeros behind what a short last record holds
    if (!file_.seek(StartOf(recordNo)) ||
        file_.read(reinterpret_cast<char*>(loaded.bytes.data()), present) != present) {
        Fail(QStringLiteral("read record %1").arg(recordNo));
        return false;
    }
    // `rec` is assigned only after a whole successful read, so a failure leaves it untouched.
    rec = loaded;
    return true;
}

bool RecordFile::HoldsHeader()
{
    ProjectRecord header;
    // RecordCount is checked first so an empty file answers false without Read recording a
    // failure.
    return RecordCount() >= 1 && Read(1, header) && IsProjectHeader(header);
}

bool RecordFile::Write(int32_t recordNo, const ProjectRecord& rec)
{
    const int32_t count = RecordCount();
    // Record 1 is overwritten only by a header in a file that already has one; an empty file gets
    // its header through WriteFirstHeader.
    const bool placeTaken = recordNo == 1 ? count >= 1 && IsProjectHeader(rec)
                                          : recordNo >= 2 && recordNo <= count;
    const bool nodeAdded = recordNo >= 2 && recordNo == count + 1 && HoldsHeader();
    if (!file_.isOpen() || !(placeTaken || nodeAdded)) {
        Fail(QStringLiteral("write record %1").arg(recordNo));
        return false;
    }
    return WriteAt(recordNo, rec);
}

bool RecordFile::WriteFirstHeader(const ProjectRecord& header)
{
    if (!file_.isOpen() || file_.size() != 0 || !IsProjectHeader(header)) {
        Fail(QStringLiteral("write header"));
        return false;
    }
    return WriteAt(1, header);
}

bool RecordFile::WriteAt(int32_t recordNo, const ProjectRecord& rec)
{
    // A short last record before this one is first filled up with zeros, so every
    // record stays at its place and the file holds whole records.
    const qint64 start = StartOf(recordNo);
    const bool placed = (file_.size() >= start || file_.resize(start)) && file_.seek(start);
    if (!placed || file_.write(reinterpret_cast<const char*>(rec.bytes.data()), kRecordSize) != kRecordSize ||
        !file_.flush()) {
        Fail(QStringLiteral("write record %1").arg(recordNo));
        return false;
    }
    // Set only after the record was written and flushed.
    wrote_ = true;
    return true;
}

int32_t RecordFile::FindFreeRecord()
{
    if (!HoldsHeader()) {
        Fail(QStringLiteral("no project header"));
        return 0;
    }
    const int32_t count = RecordCount();
    const int32_t pastEnd = count + 1;
    std::vector<bool> inTree;
    std::vector<LinkHolder> linksPastEnd;
    // Failed() stays set once set, so a failure recorded earlier on this object also ends the
    // search with 0.
    MarkTreeRecords(pastEnd, inTree, linksPastEnd);
    if (Failed()) return 0;
    ProjectRecord rec;
    for (int32_t n = 2; n <= count; ++n) {
        if (inTree[static_cast<size_t>(n)]) continue;
        if (!Read(n, rec)) return 0;
        // The first record the tree does not reach and whose in-use flag is 0 is free.
        if (rec.InUse() == 0) return n;
    }
    // Example: with 5 records and some node's NextRec already 6, that link is set to 0 before 6 is
    // returned.
    return CutLinks(linksPastEnd) ? pastEnd : 0;
}

bool RecordFile::CutLinks(const std::vector<LinkHolder>& links)
{
    ProjectRecord rec;
    for (const auto& [holder, link] : links) {
        if (!Read(holder, rec)) return false;
        rec.SetLong(link, 0);
        if (!Write(holder, rec)) return false;
    }
    return true;
}

void RecordFile::MarkTreeRecords(int32_t pastEnd, std::vector<bool>& inTree, std::vector<LinkHolder>& linksPastEnd)
{
    // One slot more than the record count, so a record number indexes its own slot; slots 0 and 1
    // stay unused.
    inTree.assign(static_cast<size_t>(RecordCount()) + 1, false);
    ProjectRecord header;
    if (!Read(1, header)) return;
    WalkChains(header.FirstNode(), [&](int32_t n, ProjectRecord& rec) {
        inTree[static_cast<size_t>(n)] = true;
        // Only the NextRec and ChildRec links are gathered; ParentRec and PrevRec are not checked.
        for (const int link : {at::NextRec, at::ChildRec})
            if (rec.Long(link) == pastEnd) linksPastEnd.emplace_back(n, link);
        return true;
    });
}

int32_t RecordFile::FindLastSibling(int32_t recordNo)
{
    std::vector<bool> seen(static_cast<size_t>(RecordCount()) + 1, false);
    ProjectRecord rec;
    if (!Read(recordNo, rec)) return 0;
    int32_t last = recordNo;
    seen[static_cast<size_t>(recordNo)] = true;
    // A link of 0 ends the chain, and a link to 1 cannot name a node.
    for (int32_t next = rec.NextRec(); next > 1 && next <= RecordCount() && !seen[next];
         next = rec.NextRec()) {
        // On a failed read the last record read is returned, and the failure stays recorded.
        if (!Read(next, rec)) break;
        seen[static_cast<size_t>(next)] = true;
        last = next;
    }
    return last;
}

void RecordFile::WalkChains(int32_t recordNo, const std::function<bool(int32_t, ProjectRecord&)>& visit)
{
    // Chains still to walk wait on a work list rather than the call stack, so any depth
    // of nesting is walked.
    const int32_t count = RecordCount();
    std::vector<bool> seen(static_cast<size_t>(count) + 1, false);
    std::vector<int32_t> pending{recordNo};
    ProjectRecord rec;
    while (!pending.empty()) {
        int32_t n = pending.back();
        pending.pop_back();
        while (n > 1 && n <= count && !seen[static_cast<size_t>(n)]) {
            seen[static_cast<size_t>(n)] = true;
            if (!Read(n, rec)) return;
            // The child chain waits on the list and is walked after this chain ends. Because the
            // list is last in, first out, a chain's child chains are walked in reverse order.
            if (rec.ChildRec() != 0) pending.push_back(rec.ChildRec());
            // The next link is taken before `visit`, so the chain follows the link as it was read,
            // even if `visit` changes `rec`.
            const int32_t next = rec.NextRec();
            if (!visit(n, rec)) return;
            n = next;
        }
    }
}

void RecordFile::FreeNodeChain(int32_t recordNo)
{
    WalkChains(recordNo, [this](int32_t n, ProjectRecord& rec) {
        // Only the in-use flag is cleared; the links stay in the record, and a failed write stops
        // the walk.
        rec.SetInteger(at::InUse, 0);
        return Write(n, rec);
    });
}

}  // namespace project
