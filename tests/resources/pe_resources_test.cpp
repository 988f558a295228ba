// The resources of the built Windows executables, read straight from the
// PE files: icon group, icons and manifest, and nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "test_files.h"

namespace resource_tests {
namespace {

constexpr std::uint32_t kIcon = 3, kGroupIcon = 14, kVersion = 16, kManifest = 24;
constexpr std::uint32_t kEnglishUs = 1033;

// A resource's name is either a number or a string (kept as ASCII here).
struct ResourceName {
  std::uint32_t id = 0;
  std::string text;
  bool operator<(const ResourceName& o) const { return std::tie(text, id) < std::tie(o.text, o.id); }
  bool operator==(const ResourceName& o) const { return text == o.text && id == o.id; }
};

struct Resource {
  std::uint32_t type;
  ResourceName name;
  std::uint32_t language;
  std::string data;
  bool operator==(const Resource&) const = default;
};

// A PE32 image: the headers we check and the resource tree flattened into
// (type, name, language) leaves in directory order.
class PeImage {
 public:
  explicit PeImage(std::string bytes) : b_(std::move(bytes)) {
    if (b_.substr(0, 2) != "MZ") throw std::runtime_error("no DOS header");
    const std::uint32_t pe = U32(b_, 0x3C);
    if (b_.substr(pe, 4) != std::string("PE\0\0", 4)) throw std::runtime_error("no PE signature");
    machine = U16(b_, pe + 4);
    const std::uint32_t sections = U16(b_, pe + 6);
    const std::uint32_t optional_size = U16(b_, pe + 20);
    const std::uint32_t optional = pe + 24;
    magic = U16(b_, optional);
    if (magic != 0x10B) return;  // not PE32: the layout below does not apply
    subsystem = U16(b_, optional + 68);
    if (U32(b_, optional + 92) <= 2) throw std::runtime_error("no resource directory entry");
    const std::uint32_t resource_rva = U32(b_, optional + 96 + 2 * 8);
    for (std::uint32_t i = 0; i < sections; ++i) {
      const std::uint32_t s = optional + optional_size + 40 * i;
      sections_.push_back({U32(b_, s + 12), std::max(U32(b_, s + 8), U32(b_, s + 16)), U32(b_, s + 20)});
    }
    if (resource_rva == 0) return;
    root_ = FileOffset(resource_rva);
    Walk(0, 0, {}, {});
  }

  std::uint32_t machine = 0, magic = 0, subsystem = 0;
  std::vector<Resource> resources;

 private:
  struct Section {
    std::uint32_t rva, size, file_offset;
  };

  std::uint32_t FileOffset(std::uint32_t rva) const {
    for (const Section& s : sections_)
      if (rva >= s.rva && rva - s.rva < s.size) return s.file_offset + (rva - s.rva);
    throw std::runtime_error("address " + std::to_string(rva) + " lies in no section");
  }

  // Levels: 0 type, 1 name, 2 language, then the data entry.
  void Walk(std::uint32_t dir, int level, ResourceName type, ResourceName name) {
    if (level > 2) throw std::runtime_error("resource tree deeper than three levels");
    const std::uint32_t at = root_ + dir;
    const std::uint32_t count = U16(b_, at + 12) + U16(b_, at + 14);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t entry = at + 16 + 8 * i;
      const std::uint32_t raw_name = U32(b_, entry), target = U32(b_, entry + 4);
      ResourceName here;
      if (raw_name & 0x80000000u) {
        const std::uint32_t str = root_ + (raw_name & 0x7FFFFFFFu);
        for (std::uint32_t k = 0, n = U16(b_, str); k < n; ++k)
          here.text += static_cast<char>(U16(b_, str + 2 + 2 * k));
      } else {
        here.id = raw_name;
      }
      const bool subdirectory = target & 0x80000000u;
      if (level < 2) {
        if (!subdirectory) throw std::runtime_error("data entry above the language level");
        Walk(target & 0x7FFFFFFFu, level + 1, level == 0 ? here : type, level == 1 ? here : name);
      } else {
        if (subdirectory || !here.text.empty())
          throw std::runtime_error("language level is not a leaf of ids");
        const std::uint32_t data = root_ + target;
        const std::uint32_t offset = FileOffset(U32(b_, data)), size = U32(b_, data + 4);
        if (offset > b_.size() || b_.size() - offset < size)
          throw std::runtime_error("resource data past the end");
        if (!type.text.empty()) throw std::runtime_error("resource type named " + type.text);
        resources.push_back({type.id, name, here.id, b_.substr(offset, size)});
      }
    }
  }

  std::string b_;
  std::vector<Section> sections_;
  std::uint32_t root_ = 0;
};

std::vector<const Resource*> OfType(const PeImage& pe, std::uint32_t type) {
  std::vector<const Resource*> found;
  for (const Resource& r : pe.resources)
    if (r.type == type) found.push_back(&r);
  return found;
}

class PeResources : public ::testing::TestWithParam<const char*> {
 protected:
  static std::string ExePath(const char* name) { return std::string(WIN32_EXE_DIR) + "/" + name; }
  void SetUp() override { pe_ = std::make_unique<PeImage>(ReadFile(ExePath(GetParam()))); }
  const PeImage& pe() const { return *pe_; }

 private:
  std::unique_ptr<PeImage> pe_;
};

TEST_P(PeResources, IsA32BitGuiProgram) {
  EXPECT_EQ(pe().magic, 0x10Bu) << "PE32";
  EXPECT_EQ(pe().machine, 0x14Cu) << "i386";
  EXPECT_EQ(pe().subsystem, 2u) << "Windows GUI";
}

TEST_P(PeResources, CarriesIconsGroupAndManifestOnly) {
  std::set<std::uint32_t> types;
  for (const Resource& r : pe().resources) {
    types.insert(r.type);
    EXPECT_EQ(r.language, kEnglishUs) << "type " << r.type << " id " << r.name.id << r.name.text;
  }
  EXPECT_EQ(types, (std::set<std::uint32_t>{kIcon, kGroupIcon, kManifest}));
  EXPECT_EQ(types.count(kVersion), 0u) << "no version information";
}

TEST_P(PeResources, IconGroupMainiconListsTheSixIcons) {
  const auto groups = OfType(pe(), kGroupIcon);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0]->name.text, "MAINICON");
  const std::string& group = groups[0]->data;
  ASSERT_EQ(group.size(), 90u);
  EXPECT_EQ(U16(group, 0), 0u) << "reserved";
  EXPECT_EQ(U16(group, 2), 1u) << "type: icon";
  EXPECT_EQ(U16(group, 4), 6u) << "count";
  const std::string ico = ReadFile(MAINICON_PATH);
  for (std::uint32_t i = 0; i < 6; ++i) {
    SCOPED_TRACE("group entry " + std::to_string(i + 1));
    // The file's directory entry with the resource id in place of the offset.
    EXPECT_EQ(group.substr(6 + 14 * i, 12), ico.substr(6 + 16 * i, 12));
    EXPECT_EQ(U16(group, 6 + 14 * i + 12), i + 1) << "icon id";
  }
}

TEST_P(PeResources, IconsAreTheIconFilesImages) {
  const auto icons = OfType(pe(), kIcon);
  const std::string ico = ReadFile(MAINICON_PATH);
  std::map<std::uint32_t, const std::string*> by_id;
  for (const Resource* r : icons) {
    EXPECT_TRUE(r->name.text.empty()) << "icon named " << r->name.text;
    by_id[r->name.id] = &r->data;
  }
  ASSERT_EQ(icons.size(), 6u);
  for (std::uint32_t id = 1; id <= 6; ++id) {
    SCOPED_TRACE("icon " + std::to_string(id));
    ASSERT_EQ(by_id.count(id), 1u);
    const IconLayoutRow& row = kIconLayout[id - 1];
    EXPECT_TRUE(*by_id[id] == ico.substr(row.offset, row.size)) << by_id[id]->size() << " bytes";
  }
}

TEST_P(PeResources, ManifestIsTheApplicationManifest) {
  const auto manifests = OfType(pe(), kManifest);
  ASSERT_EQ(manifests.size(), 1u);
  EXPECT_EQ(manifests[0]->name, (ResourceName{1, ""}));
  EXPECT_EQ(manifests[0]->data, ReadFile(MANIFEST_PATH));
}

INSTANTIATE_TEST_SUITE_P(Executables, PeResources, ::testing::Values("Tandrel.exe", "Omvira.exe"),
                         [](const auto& info) {
                           return std::string(info.param).substr(0, std::string(info.param).find('.'));
                         });

TEST(PeResourcesOfBoth, AreIdentical) {
  const PeImage tandrel(ReadFile(std::string(WIN32_EXE_DIR) + "/Tandrel.exe"));
  const PeImage omvira(ReadFile(std::string(WIN32_EXE_DIR) + "/Omvira.exe"));
  ASSERT_FALSE(tandrel.resources.empty());
  EXPECT_TRUE(tandrel.resources == omvira.resources);
}

}  // namespace
}  // namespace resource_tests
