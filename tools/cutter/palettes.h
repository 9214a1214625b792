// The printer's palettes as the views document carries them: inks.<family>.<hour>. The table in
// palettes.cpp is their one home; the validator links it to check the document against it, and
// the page's tests read them from the committed document.
#pragma once
#include <nlohmann/json.hpp>

nlohmann::ordered_json palettes();
