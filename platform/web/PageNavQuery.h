#pragma once
// NavQuery in the browser: the same Detour queries, answered by Detour compiled to WebAssembly that the
// page loads (Module.tankerNav in platform/web/page.js). Each call copies its few numbers across.

#include "platform/nav/NavQuery.h"

namespace tk {

class PageNavQuery final : public NavQuery {
public:
    /// Copies the tile into the page's Detour; null with the reason in `error`.
    [[nodiscard]] static std::unique_ptr<PageNavQuery> Create(const std::vector<unsigned char>& tile,
                                                              std::string& error);
    ~PageNavQuery() override;
    PageNavQuery(const PageNavQuery&) = delete;
    PageNavQuery& operator=(const PageNavQuery&) = delete;

    uint32_t FindNearestPoly(const float center[3], const float halfExtents[3], float nearest[3]) override;
    bool FindPath(uint32_t startRef, uint32_t endRef, const float startPos[3], const float endPos[3],
                  std::vector<uint32_t>& polys, int maxPolys, bool& partial) override;
    void ClosestPointOnPoly(uint32_t ref, const float pos[3], float closest[3]) override;
    bool FindStraightPath(const float startPos[3], const float endPos[3], const std::vector<uint32_t>& polys,
                          std::vector<float>& corners, int maxCorners, bool& truncated) override;
    [[nodiscard]] int PolyIndex(uint32_t ref) const override;

private:
    explicit PageNavQuery(int handle) : m_handle(handle) {}
    int m_handle;
};

} // namespace tk
