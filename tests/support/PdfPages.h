#pragma once
// The pages of a PDF file the program wrote, counted by their page objects
// ("/Type /Page", not the "/Type /Pages" tree), as a reader finds them.

#include <cctype>
#include <string>
#include <string_view>

inline int PdfPageObjects(std::string_view Pdf) {
    constexpr std::string_view type = "/Type", page = "/Page";
    int n = 0;
    for (std::size_t at = Pdf.find(type); at != std::string_view::npos; at = Pdf.find(type, at + 1)) {
        std::size_t p = at + type.size();
        while (p < Pdf.size() && std::isspace(static_cast<unsigned char>(Pdf[p]))) ++p;
        if (Pdf.substr(p, page.size()) != page) continue;
        p += page.size();
        if (p == Pdf.size() || !std::isalpha(static_cast<unsigned char>(Pdf[p]))) ++n;
    }
    return n;
}
