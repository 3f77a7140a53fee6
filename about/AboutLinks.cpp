/*
 * Joins string literals at compile time, so the BuildConfig.h macros must themselves be string
 * literals.
 */
#include "about/AboutLinks.h"

#include "BuildConfig.h"

std::string MakerWebPageUrl() {
    return "http://" GRIMLORE_MAKER_HOST "/grimlore";
}

std::string MakerMailLink() {
    return "mailto:" GRIMLORE_MAKER_EMAIL;
}

std::string PartnerSiteUrl() {
    return "http://" GRIMLORE_PARTNER_SITE_HOST;
}
