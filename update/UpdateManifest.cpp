#include "update/UpdateManifest.h"

#include <pugixml.hpp>

#include <fstream>

#include "core/XmlText.h"

namespace {

// Texts are kept as written: blanks and line ends included, as the version text is copied unchanged.
constexpr unsigned kParseFlags = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata;

std::string ChildText(const pugi::xml_node& root, const char* name) {
    const pugi::xml_node child = root.child(name);
    return child ? TextBelow(child) : std::string();
}

}  // namespace

std::optional<UpdateManifest> ParseManifest(std::string_view bytes) {
    if (bytes.size() > kMaxManifestBytes) return std::nullopt;
    pugi::xml_document document;
    if (!document.load_buffer(bytes.data(), bytes.size(), kParseFlags) || !document.document_element())
        return std::nullopt;
    const pugi::xml_node root = document.child("ZentroviaUpdate");
    return UpdateManifest{ChildText(root, "Version"), ChildText(root, "UpdateFiles")};
}

std::optional<std::string> ReadManifestBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes(kMaxManifestBytes + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad() || static_cast<std::size_t>(in.gcount()) > kMaxManifestBytes) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}
