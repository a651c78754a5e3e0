#pragma once
// The kinds of goods: the names used as keys of every amount, each with its
// icon and picture patterns, trade prices, pickup sounds and components,
// read once from data/Resourses.xml into one table that lives until exit.
// A CResource is a handle on one row.

#include <string>
#include <vector>

struct SResourceInfo {
    std::string m_name;
    std::string m_iconPattern;  // "data/" + atrIcon; one integer conversion
    std::string m_artPattern;   // "data/" + art; pictures of n units
    int m_sell = 0;
    int m_buy = 0;
    std::string m_sndFromGround;
    std::string m_sndFromResBase;
    std::string m_sndFromFactory;
    std::string m_sndFactoryWorkDone;
    std::vector<std::string> m_components;
};

// The rows in file order; empty until first use, and again after a load
// that found no file (the next use tries again).
extern std::vector<SResourceInfo> g_resourceTable;

// Fills the table from data/Resourses.xml unless it has rows already.
void LoadResourceTable();

class CResource {
public:
    // The first row of that name; a name the table lacks gives a handle on
    // no row (empty name and paths, no info).
    explicit CResource(const std::string& name);
    explicit CResource(int index);

    static int GetCount();

    std::string GetName() const;
    // The row, or null for a handle on no row.
    const SResourceInfo* GetInfo() const;
    // The icon and picture of n units: the row's pattern with n put in.
    // "" for a handle on no row, an empty pattern, or a pattern that is not
    // one integer conversion (reported).
    std::string GetIconPath(int n) const;
    std::string GetArtPath(int n) const;

private:
    int m_index;  // the table's row count: no row
};
