// Workspace: the numbered work areas 1..255 of one workstation, one of them selected.
//
// Each area holds at most one open table (a WorkArea) under an alias, matched without regard
// to letter case and unique in the workspace. select(n) makes area n current whether or not
// it holds a table; select(0) picks the lowest free area, as does freeArea(). Tables are
// opened into the selected area by use().
//
// The workspace is the FieldSource of the evaluator: `ALIAS->NAME` reads the named area,
// a bare name a field of the selected area (a program-wide value only when that table has no
// such field), and DELETED(), RECNO(), EOF(), BOF(), FOUND(), RECCOUNT() ask the selected
// area. layoutEpoch() changes whenever a table is opened or closed or another area is
// selected. Writing a field through the evaluator goes through WorkArea::replace (so in
// shared mode it needs the record lock).
//
// Relations: setRelation(parent, child, expression). After every move of the parent the
// expression is evaluated with the parent as the selected area and the child is positioned
// on its value (seek in the child's controlling index, goTo when the child has none); the
// child's own relations follow, so chains work. A relation that would close a cycle is
// refused (EG_ARG). Closing an area drops the relations into it.
//
// describe() gives the lines of the error report's "DataBases in use" section (UTF-8, each
// line ending with CR LF), so the error handler can register it as its hook.
//
// The program has exactly one workspace, global(); tests make their own.
// Thread rule: the user-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/registry.h"
#include "expr/expr.h"
#include "expr/fields.h"
#include "storage/work_area.h"

namespace wb {

class Prompt;

class Workspace : public FieldSource {
  public:
    static constexpr int kMaxAreas = 255;

    explicit Workspace(Registry& values = Registry::global());
    // Closes every table; pending changes are written when possible, errors are dropped.
    ~Workspace() override;
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // The program's workspace.
    static Workspace& global();

    Registry& values() { return values_; }

    // ---- areas
    int selected() const { return selected_; }
    // The selected area's table; nullptr when the selected area is free.
    WorkArea* current() { return area(selected_); }
    const WorkArea* current() const { return area(selected_); }
    // nullptr when the area is free (or n lies outside 1..255).
    WorkArea* area(int n);
    const WorkArea* area(int n) const;
    WorkArea* area(std::string_view alias);
    const WorkArea* area(std::string_view alias) const;
    // The number of the area open under alias; 0 when none.
    int areaNumber(std::string_view alias) const;
    // The lowest free area; 0 when all 255 hold a table.
    int freeArea() const;
    // Selects area n (0: the lowest free one). Throws Error EG_ARG outside 0..255, or for 0
    // when no area is free.
    void select(int n);
    // Throws Error EG_NOALIAS when no area is open under that alias.
    void select(std::string_view alias);

    // Opens the table file at `path` (found whatever its case; ".DBF" is not added) in the
    // selected area under `alias` (default: the file name without extension, upper case),
    // closing what the area held first. Busy and NotFound are returned for the caller to
    // handle; a damaged table throws. Throws EG_ARG when another area already uses the alias.
    dbf::OpenStatus use(const std::string& path, dbf::OpenMode mode, std::string alias = {},
                        dbf::Access access = dbf::Access::ReadWrite);
    // Flushes and closes the area (nothing happens for a free area or an unknown alias).
    void close(int n);
    void close(std::string_view alias);
    void closeAll();
    // Every open area: write pending changes and make tables and indexes durable.
    void commitAll();
    // Every open area: write pending changes and release every record and file lock.
    void unlockAll();

    // ---- relations
    void setRelation(std::string_view parent, std::string_view child, std::string_view expression);
    void clearRelations(std::string_view parent);

    // ---- evaluation in this workspace (fields, program-wide values)
    expr::Context context(Prompt* prompt = nullptr);
    Value evaluate(std::string_view text, Prompt* prompt = nullptr);

    // ---- the error report
    std::string describe();

    // ---- FieldSource
    FieldRef lookup(std::string_view alias, std::string_view name) const override;
    bool hasAlias(std::string_view alias) const override;
    Value get(FieldRef ref) const override;
    void put(FieldRef ref, const Value& v) override;
    uint64_t layoutEpoch() const override { return epoch_; }
    bool deleted() const override;
    uint32_t recNo() const override;
    bool eof() const override;
    bool bof() const override;
    bool found() const override;
    uint32_t recCount() const override;

  private:
    class ParentView;

    WorkArea& requireArea(int n) const;
    void relate(WorkArea& parent);
    bool reaches(int from, int target) const;
    void changed() { epoch_ = FieldSource::newEpoch(); }

    Registry& values_;
    std::array<std::unique_ptr<WorkArea>, kMaxAreas + 1> areas_;  // [0] unused
    int selected_ = 1;
    uint64_t epoch_ = FieldSource::newEpoch();
    uint64_t openEpoch_ = FieldSource::newEpoch();  // changes only when tables open or close
    std::unique_ptr<ParentView> view_;
    int relateDepth_ = 0;
};

}  // namespace wb
