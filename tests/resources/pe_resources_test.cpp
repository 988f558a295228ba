// The built Windows executables, read straight from the PE files: the
// machine, the DLLs they import, and their resources (icon group, icons and
// manifest, and nothing else). The i386 executables are the ones delivered;
// the x86_64 build of the same sources, where there is one, must match them.
#include <gtest/gtest.h>
#include <strings.h>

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

// A PE32 or PE32+ image: the headers we check, the DLLs it imports, and the
// resource tree flattened into (type, name, language) leaves in directory order.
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
    // PE32+ widens the image base and the four stack and heap sizes to 64
    // bits, which moves the data directories 16 bytes on.
    std::uint32_t directories;
    if (magic == 0x10B)
      directories = optional + 92;
    else if (magic == 0x20B)
      directories = optional + 108;
    else
      return;  // neither: the layout below does not apply
    subsystem = U16(b_, optional + 68);
    for (std::uint32_t i = 0; i < sections; ++i) {
      const std::uint32_t s = optional + optional_size + 40 * i;
      sections_.push_back({U32(b_, s + 12), std::max(U32(b_, s + 8), U32(b_, s + 16)), U32(b_, s + 20)});
    }
    const std::uint32_t count = U32(b_, directories);
    const auto directory = [&](std::uint32_t index) {
      return index < count ? U32(b_, directories + 4 + 8 * index) : 0;
    };
    ReadImports(directory(1));
    const std::uint32_t resource_rva = directory(2);
    if (resource_rva == 0) throw std::runtime_error("no resource directory");
    root_ = FileOffset(resource_rva);
    Walk(0, 0, {}, {});
  }

  std::uint32_t machine = 0, magic = 0, subsystem = 0;
  std::vector<std::string> imported_dlls;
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

  std::string Text(std::uint32_t rva) const {
    const std::uint32_t at = FileOffset(rva);
    const std::size_t end = b_.find('\0', at);
    if (end == std::string::npos) throw std::runtime_error("text past the end");
    return b_.substr(at, end - at);
  }

  // One 20-byte descriptor for each DLL, the DLL's name at offset 12, up to
  // one of zeros.
  void ReadImports(std::uint32_t rva) {
    if (rva == 0) return;
    for (std::uint32_t at = FileOffset(rva);; at += 20) {
      const std::uint32_t name = U32(b_, at + 12);
      if (name == 0) break;
      imported_dlls.push_back(Text(name));
    }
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

// A built executable and the machine it is built for.
struct Executable {
  const char* label;  // the test's name
  const char* dir;
  const char* file;
  std::uint32_t machine, magic;
};
constexpr std::uint32_t kI386 = 0x14C, kAmd64 = 0x8664, kPe32 = 0x10B, kPe32Plus = 0x20B;
const Executable kExecutables[] = {
    {"Tandrel", WIN32_EXE_DIR, "Tandrel.exe", kI386, kPe32},
    {"Omvira", WIN32_EXE_DIR, "Omvira.exe", kI386, kPe32},
#ifdef WIN64_EXE_DIR
    {"Tandrel_x86_64", WIN64_EXE_DIR, "Tandrel.exe", kAmd64, kPe32Plus},
    {"Omvira_x86_64", WIN64_EXE_DIR, "Omvira.exe", kAmd64, kPe32Plus},
#endif
};

void PrintTo(const Executable& e, std::ostream* out) { *out << e.label; }

PeImage Load(const Executable& e) { return PeImage(ReadFile(std::string(e.dir) + "/" + e.file)); }

class PeResources : public ::testing::TestWithParam<Executable> {
 protected:
  void SetUp() override { pe_ = std::make_unique<PeImage>(Load(GetParam())); }
  const PeImage& pe() const { return *pe_; }

 private:
  std::unique_ptr<PeImage> pe_;
};

TEST_P(PeResources, IsAGuiProgramForItsMachine) {
  EXPECT_EQ(pe().magic, GetParam().magic) << (GetParam().magic == kPe32 ? "PE32" : "PE32+");
  EXPECT_EQ(pe().machine, GetParam().machine) << (GetParam().machine == kI386 ? "i386" : "x86_64");
  EXPECT_EQ(pe().subsystem, 2u) << "Windows GUI";
}

// Statically linked: nothing but DLLs every Windows has.
TEST_P(PeResources, ImportsSystemDllsOnly) {
  const std::vector<std::string> system_dlls = {"KERNEL32.dll", "USER32.dll",   "GDI32.dll",  "COMCTL32.dll",
                                                "msvcrt.dll",   "ADVAPI32.dll", "SHELL32.dll"};
  for (const std::string& dll : pe().imported_dlls) {
    bool known = false;
    for (const std::string& s : system_dlls) known |= strcasecmp(s.c_str(), dll.c_str()) == 0;
    EXPECT_TRUE(known) << "imports " << dll;
  }
  // The window and drawing calls come from where they should.
  for (const char* needed : {"KERNEL32.dll", "USER32.dll", "GDI32.dll"}) {
    bool found = false;
    for (const std::string& dll : pe().imported_dlls) found |= strcasecmp(needed, dll.c_str()) == 0;
    EXPECT_TRUE(found) << "does not import " << needed;
  }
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

INSTANTIATE_TEST_SUITE_P(Executables, PeResources, ::testing::ValuesIn(kExecutables),
                         [](const auto& info) { return std::string(info.param.label); });

// Every executable carries the same resources, of either program and either machine.
TEST(PeResourcesOfAll, AreIdentical) {
  const PeImage first = Load(kExecutables[0]);
  ASSERT_FALSE(first.resources.empty());
  for (const Executable& e : kExecutables) EXPECT_TRUE(Load(e).resources == first.resources) << e.label;
}

}  // namespace
}  // namespace resource_tests
