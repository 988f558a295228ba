// Lists what a component stream holds, row by row, for comparing a layout
// with the table it was designed from.
#pragma once

#include <string>
#include <vector>

#include "classes/reader.h"
#include "classes/value.h"

struct LayoutRow {
  std::string Object, Class, Property;
  TValueType Type;
  std::string Value;  // integers in decimal, strings and identifiers as they are
  bool operator==(const LayoutRow&) const = default;
};

inline std::vector<LayoutRow> DumpLayout(const std::string& data) {
  std::vector<LayoutRow> rows;
  TReader r(data);
  r.ReadSignature();
  struct Walker {
    TReader& r;
    std::vector<LayoutRow>& rows;
    void Object() {
      r.SkipObjectFlags();
      const std::string cls = r.ReadShortString("class");
      const std::string name = r.ReadShortString("name");
      while (!r.NextIsEnd()) {
        LayoutRow row{name, cls, r.ReadShortString("property"), TValueType::vaNull, ""};
        const TValue v = r.ReadValue();
        row.Type = v.Type;
        row.Value = v.IsInteger() ? std::to_string(v.Int) : v.Text;
        rows.push_back(row);
      }
      while (!r.NextIsEnd()) Object();
    }
  } walker{r, rows};
  walker.Object();
  if (!r.AtEnd()) rows.push_back({"<trailing bytes>", "", "", TValueType::vaNull, ""});
  return rows;
}
