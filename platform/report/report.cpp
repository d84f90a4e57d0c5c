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
    std::erase_if(m_controls, [c](const std::unique_ptr<Control> &p) { return p.get() == c; });
}

int Band::width() const
{
    return m_report->bandWidth();
}

void Band::fitToControls(double extra)
{
    double h = 0;
    for (const auto &c : m_controls)
        if (c->visible)
            h = std::max(h, c->bottom());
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

} // namespace vxreport
