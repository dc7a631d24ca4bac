#include "Zentrovia/core/SettingsAccess.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string_view>

#include "Zentrovia/core/SettingValues.h"
#include "platform/AtomicFile.h"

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

void AppendText(const pugi::xml_node& node, std::string& text) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += child.value();
        else if (child.type() == pugi::node_element)
            AppendText(child, text);
    }
}

bool NamesUtf8(std::string_view encoding) {
    constexpr std::string_view kUtf8 = "utf-8";
    return std::equal(encoding.begin(), encoding.end(), kUtf8.begin(), kUtf8.end(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// A save always writes UTF-8, whatever the file was read in, so a declaration that names another encoding
// (ISO-8859-1, UTF-16) is changed to say so; otherwise the next load would decode the bytes wrongly.
void DeclareUtf8(pugi::xml_document& doc) {
    for (pugi::xml_node node : doc.children()) {
        if (node.type() != pugi::node_declaration) continue;
        pugi::xml_attribute encoding = node.attribute("encoding");
        if (encoding && !NamesUtf8(encoding.value())) encoding.set_value("UTF-8");
    }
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
    fileName_ = fileName;
    pugi::xml_parse_result loaded = document_->xml.load_file(fileName.c_str(), kParseFlags);
    if (!loaded || !document_->xml.document_element()) return Fail();
    return true;
}

bool SettingsAccess::ReadSettingText(const std::string& path, std::string& text) {
    if (!document_) return false;
    pugi::xml_node element = SelectElement(document_->xml, path);
    if (!element) return Fail();
    text.clear();
    AppendText(element, text);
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
    DeclareUtf8(document_->xml);
    std::ostringstream bytes;
    // The raw form keeps every blank inside the root; the declaration and the root go on lines of their own.
    for (pugi::xml_node node : document_->xml.children()) {
        node.print(bytes, "\t", pugi::format_raw, pugi::encoding_utf8);
        bytes << '\n';
    }
    if (!platform::ReplaceFileAtomically(fileName_, bytes.str())) return Fail();
    return true;
}

void SettingsAccess::CloseSettings() { document_.reset(); }
