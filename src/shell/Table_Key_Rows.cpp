#include "shell/Table_Key_Rows.h"

#include "framework/SysUtils.h"

#include <algorithm>

std::vector<TXmlNode> Rows_Before_Empty_Key(const TXmlNode& container, const String& keyAttribute, bool trimmed,
                                            const String& missingKey) {
    std::vector<TXmlNode> rows = container.Children();
    const auto end = std::find_if(rows.begin(), rows.end(), [&](const TXmlNode& row) {
        const String key = row.Attribute(keyAttribute).value_or(missingKey);
        return trimmed ? Trim(key).empty() : key.empty();
    });
    rows.erase(end, rows.end());
    return rows;
}

std::vector<TXmlNode> SNMP_Map_Rows(const TXmlNode& map) { return Rows_Before_Empty_Key(map, SNMP_Map_Key, true); }
