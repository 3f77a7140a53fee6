#pragma once

#include <string>

// The targets of the About box's links, each shown as the link's own text. The maker's web
// page is also what Help opens.
std::string MakerWebPageUrl();
std::string MakerMailLink();
std::string PartnerSiteUrl();
