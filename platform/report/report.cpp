/*
 * Builds and edits the band report and joins prepared ones. The report owns its bands and groups,
 * and each band owns its controls; callers get plain pointers that stay valid as the lists grow,
 * because every object is allocated on its own. The order of the lists is the order in which bands
 * of one type print and groups nest.
 */
#include "report.h"

#include <algorithm>

namespace vxreport {

Band::Band(Report *report, BandType type, Group *group) : m_report(report), m_type(type), m_group(group) {}

void Band::adopt(std::unique_ptr<Control> c)
{
    c->m_band = this;
    m_controls.push_back(std::move(c));
}

void Band::remove(Control *c)
{
    // Destroys the control, so pointers to it are dead afterwards; a control of another band is
    // left alone.
    std::erase_if(m_controls, [c](const std::unique_ptr<Control> &p) { return p.get() == c; });
}

int Band::width() const
{
    return m_report->bandWidth();
}

double Band::cellWidth() const
{
    if (!isGrid())
        return width();
    const PageSetup &p = m_report->page;
    // Worked out in millimetres and not rounded: A4 with 10 mm margins, 3 columns and 5 mm spacing
    // gives (190 - 10) / 3 = 60 mm, about 226.8 units.
    const double free = p.paperMm().width() - p.marginLeftMm - p.marginRightMm;
    return mmToUnits((free - (columns - 1) * columnSpacingMm) / columns);
}

void Band::fitToControls(double extra)
{
    double h = 0;
    for (const auto &c : m_controls)
        if (c->visible)
            h = std::max(h, c->bottom());
    // Without visible controls only the extra remains.
    height = h + extra;
}

Report::Report() = default;
Report::~Report() = default;

Band *Report::addBand(BandType type, double height, Group *group)
{
    auto b = std::make_unique<Band>(this, type, group);
    b->height = height;
    m_bands.push_back(std::move(b));
    return m_bands.back().get();
}

Group *Report::addGroup(const QString &field)
{
    m_groups.push_back(std::make_unique<Group>(field));
    return m_groups.back().get();
}

void Report::changeBandType(Band *band, BandType type)
{
    auto it = std::find_if(m_bands.begin(), m_bands.end(),
                           [band](const std::unique_ptr<Band> &b) { return b.get() == band; });
    if (it == m_bands.end())
        return;
    // Taken out before the erase, which would otherwise destroy the band; its address, group and
    // controls stay the same.
    std::unique_ptr<Band> moved = std::move(*it);
    m_bands.erase(it);
    moved->m_type = type;
    m_bands.push_back(std::move(moved));
}

Control *Report::findControl(const QString &name) const
{
    // When names repeat, the first match in band order wins.
    for (const auto &b : m_bands)
        for (const auto &c : b->controls())
            if (c->name == name)
                return c.get();
    return nullptr;
}

std::vector<Control *> Report::allControls() const
{
    std::vector<Control *> all;
    for (const auto &b : m_bands)
        for (const auto &c : b->controls())
            all.push_back(c.get());
    return all;
}

PreparedReport joinReports(std::vector<PreparedReport> reports)
{
    if (reports.empty())
        return PreparedReport();
    PreparedReport job = std::move(reports.front());
    for (size_t i = 1; i < reports.size(); ++i)
        for (Page &p : reports[i].pages)
            job.pages.push_back(std::move(p));
    return job;
}

} // namespace vxreport
