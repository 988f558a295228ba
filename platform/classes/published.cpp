/*
 * Looks up a form's published fields and methods by name, ignoring case, and returns the first
 * match in declaration order or null.
 */
#include "published.h"

#include "value.h"

const TPublishedField* TPublishedInfo::FindField(const std::string& name) const {
  for (const auto& f : Fields)
    if (SameText(name, f.Name.c_str())) return &f;
  return nullptr;
}

const TPublishedMethod* TPublishedInfo::FindMethod(const std::string& name) const {
  for (const auto& m : Methods)
    if (SameText(name, m.Name.c_str())) return &m;
  return nullptr;
}
