#include "core/SettingsAccess.h"
#include "core/XmlText.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string_view>

#include "core/SettingValues.h"
#include "platform/AtomicFile.h"
#include "platform/UserFiles.h"

namespace {

// Keep the file as written (declaration, comments, blanks, line ends) so a save changes only the values that
// changed. Line ends stay unconverted because a save writes a carriage return in a text as it is, which a
// converting load would turn into a line feed: a text holding "&#13;" would change with every save.
constexpr unsigned kParseFlags = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_declaration |
                                 pugi::parse_comments | pugi::parse_ws_pcdata;

pugi::xml_node SelectElement(const pugi::xml_document& doc, const std::string& path) {
    if (path.empty() || path.front() != '/') return {};
    try {
        pugi::xml_node node = doc.select_node(path.c_str()).node();
        return node.type() == pugi::node_element ? node : pugi::xml_node{};
    } catch (const pugi::xpath_exception&) {
        return {};
    }
}

bool NamesUtf8(std::string_view encoding) {
    constexpr std::string_view kUtf8 = "utf-8";
    return std::equal(encoding.begin(), encoding.end(), kUtf8.begin(), kUtf8.end(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// The raw form keeps every blank inside the root; the declaration and the root go on lines of their own.
std::string Printed(const pugi::xml_document& doc) {
    std::ostringstream bytes;
    for (pugi::xml_node node : doc.children()) {
        node.print(bytes, "\t", pugi::format_raw, pugi::encoding_utf8);
        bytes << '\n';
    }
    return bytes.str();
}

bool LoadsAsUtf8(const std::string& bytes) {
    pugi::xml_document probe;
    return probe.load_buffer(bytes.data(), bytes.size(), pugi::parse_minimal).encoding == pugi::encoding_utf8;
}

// A save always writes UTF-8, whatever the file was read in, so its declaration must say so; otherwise the
// next load decodes the bytes as the old declaration names (ISO-8859-1, UTF-16) and non-ASCII texts turn to
// mojibake, more with every save. A named encoding becomes "UTF-8". A declaration that still reads as
// another encoding (an attribute such as versionencoding="ISO-8859-1" passes for one) is replaced whole.
std::string PrintedAsUtf8(pugi::xml_document& doc) {
    pugi::xml_node declaration =
        doc.find_child([](pugi::xml_node node) { return node.type() == pugi::node_declaration; });
    pugi::xml_attribute encoding = declaration.attribute("encoding");
    if (encoding && !NamesUtf8(encoding.value())) encoding.set_value("UTF-8");
    std::string bytes = Printed(doc);
    if (!declaration || LoadsAsUtf8(bytes)) return bytes;
    pugi::xml_node fresh = doc.insert_child_before(pugi::node_declaration, declaration);
    fresh.append_attribute("version").set_value("1.0");
    fresh.append_attribute("encoding").set_value("UTF-8");
    doc.remove_child(declaration);
    return Printed(doc);
}

}  // namespace

struct SettingsAccess::Document {
    pugi::xml_document xml;
};

SettingsAccess::SettingsAccess() = default;
SettingsAccess::~SettingsAccess() = default;

bool SettingsAccess::Fail() {
    document_.reset();
    return false;
}

bool SettingsAccess::OpenSettings(const std::string& fileName) {
    document_ = std::make_unique<Document>();
    fileName_ = fileName == kSettingsFile
                    ? platform::SeededUserFile(platform::UserFileKind::Settings, fileName)
                    : fileName;
    pugi::xml_parse_result loaded = document_->xml.load_file(fileName_.c_str(), kParseFlags);
    if (!loaded || !document_->xml.document_element()) return Fail();
    return true;
}

bool SettingsAccess::ReadSettingText(const std::string& path, std::string& text) {
    if (!document_) return false;
    pugi::xml_node element = SelectElement(document_->xml, path);
    if (!element) return Fail();
    text = TextBelow(element);
    return true;
}

bool SettingsAccess::WriteSettingText(const std::string& path, const std::string& text) {
    if (!document_) return false;
    pugi::xml_node element = SelectElement(document_->xml, path);
    if (!element) return Fail();
    while (pugi::xml_node child = element.first_child()) element.remove_child(child);
    if (!element.append_child(pugi::node_pcdata).set_value(text.c_str())) return Fail();
    return true;
}

bool SettingsAccess::ReadSettingAttribute(const std::string& path, const std::string& name,
                                          std::string& value) {
    if (!document_) return false;
    pugi::xml_node element = SelectElement(document_->xml, path);
    pugi::xml_attribute attribute = element ? element.attribute(name.c_str()) : pugi::xml_attribute{};
    if (!attribute) return Fail();
    value = attribute.value();
    return true;
}

bool SettingsAccess::WriteSettingAttribute(const std::string& path, const std::string& name,
                                           const std::string& value) {
    if (!document_) return false;
    pugi::xml_node element = SelectElement(document_->xml, path);
    if (!element || name.empty()) return Fail();
    pugi::xml_attribute attribute = element.attribute(name.c_str());
    if (!attribute) attribute = element.append_attribute(name.c_str());
    if (!attribute || !attribute.set_value(value.c_str())) return Fail();
    return true;
}

bool SettingsAccess::ReadSettingDecimal(const std::string& path, int& value) {
    std::string text;
    if (!ReadSettingText(path, text)) return false;
    value = DecimalSetting(text);
    return true;
}

bool SettingsAccess::ReadSettingDecimalAttribute(const std::string& path, const std::string& name,
                                                 int& value) {
    std::string text;
    if (!ReadSettingAttribute(path, name, text)) return false;
    value = DecimalSetting(text);
    return true;
}

bool SettingsAccess::SaveSettings() {
    if (!document_) return false;
    if (!platform::ReplaceFileAtomically(fileName_, PrintedAsUtf8(document_->xml))) return Fail();
    return true;
}

void SettingsAccess::CloseSettings() { document_.reset(); }
