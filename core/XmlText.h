#pragma once

#include <pugixml.hpp>

#include <string>

// The text of every element below `element`, in document order. A walk rather than a recursion, so however
// deep a document nests, the stack does not grow with it.
std::string TextBelow(const pugi::xml_node& element);
