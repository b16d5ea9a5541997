#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ui {

// The cells a table or a grid has on screen, by index path, and the free cells waiting for reuse,
// by reuse identifier. The host says which index paths are on screen; cells that scroll off go
// back to the pool, and only the paths without a cell are asked for one. `Cell` derives from
// ReusableCell<Cell>.
template <class Cell>
class CellRecycler {
public:
    using Factory = std::function<std::shared_ptr<Cell>(const std::string& reuseIdentifier)>;

    // With `poolsUnnamedCells` false, a cell without a reuse identifier is dropped when it goes
    // off screen instead of waiting to be handed out again.
    CellRecycler(View& host, bool poolsUnnamedCells)
        : m_host(host)
        , m_poolsUnnamedCells(poolsUnnamedCells)
    {
    }

    void registerCell(const std::string& reuseIdentifier, Factory factory)
    {
        m_factories[reuseIdentifier] = std::move(factory);
    }
    bool hasFactory(const std::string& reuseIdentifier) const
    {
        auto it = m_factories.find(reuseIdentifier);
        return it != m_factories.end() && it->second;
    }
    // A free cell for `reuseIdentifier`, or nullptr.
    std::shared_ptr<Cell> takeFree(const std::string& reuseIdentifier)
    {
        auto it = m_pool.find(reuseIdentifier);
        if (it == m_pool.end() || it->second.empty())
            return nullptr;
        auto cell = std::move(it->second.back());
        it->second.pop_back();
        return cell;
    }
    // A new cell from the registered factory, carrying `reuseIdentifier`; nullptr when nothing is
    // registered or the factory makes none.
    std::shared_ptr<Cell> makeRegistered(const std::string& reuseIdentifier)
    {
        if (!hasFactory(reuseIdentifier))
            return nullptr;
        auto cell = m_factories.at(reuseIdentifier)(reuseIdentifier);
        if (cell)
            cell->m_reuseIdentifier = reuseIdentifier;
        return cell;
    }

    // Shows a cell for each of `needed` (sorted): the one already there, else `make(path)`
    // (a path without a cell stays empty). `place(cell, path, fresh)` then sets the cell up;
    // `fresh` tells a cell that has just come on screen.
    template <class Make, class Place>
    void show(const std::vector<IndexPath>& needed, Make make, Place place)
    {
        for (auto it = m_visible.begin(); it != m_visible.end();) {
            if (std::binary_search(needed.begin(), needed.end(), it->first)) {
                ++it;
                continue;
            }
            auto cell = it->second;
            it = m_visible.erase(it);
            recycle(cell);
        }
        for (const auto& path : needed) {
            std::shared_ptr<Cell> cell;
            bool fresh = false;
            if (auto found = m_visible.find(path); found != m_visible.end()) {
                cell = found->second;
            } else {
                cell = make(path);
                if (!cell)
                    continue;
                fresh = true;
                if (!cell->m_counted) {
                    cell->m_counted = true;
                    ++m_created;
                }
                m_visible[path] = cell;
                if (cell->superview() != &m_host)
                    m_host.insertSubview(cell, 0);
            }
            place(*cell, path, fresh);
        }
    }
    // Every visible cell goes back to the pool.
    void recycleAll()
    {
        auto visible = std::move(m_visible);
        m_visible.clear();
        for (auto& [path, cell] : visible)
            recycle(cell);
    }

    std::shared_ptr<Cell> visibleCell(const IndexPath& indexPath) const
    {
        auto it = m_visible.find(indexPath);
        return it == m_visible.end() ? nullptr : it->second;
    }
    std::optional<IndexPath> indexPathFor(const Cell& cell) const
    {
        for (const auto& [path, visible] : m_visible)
            if (visible.get() == &cell)
                return path;
        return std::nullopt;
    }
    std::vector<std::shared_ptr<Cell>> visibleCells() const
    {
        std::vector<std::shared_ptr<Cell>> cells;
        cells.reserve(m_visible.size());
        for (const auto& [path, cell] : m_visible)
            cells.push_back(cell);
        return cells;
    }
    std::vector<IndexPath> visiblePaths() const
    {
        std::vector<IndexPath> paths;
        paths.reserve(m_visible.size());
        for (const auto& [path, cell] : m_visible)
            paths.push_back(path);
        return paths;
    }
    size_t visibleCount() const { return m_visible.size(); }

    // How many cells have come on screen for the first time (reuse keeps this near a screenful).
    int created() const { return m_created; }

private:
    void recycle(const std::shared_ptr<Cell>& cell)
    {
        cell->removeFromSuperview();
        cell->setSelected(false);
        cell->setHighlighted(false);
        cell->prepareForReuse();
        if (m_poolsUnnamedCells || !cell->reuseIdentifier().empty())
            m_pool[cell->reuseIdentifier()].push_back(cell);
    }

    View& m_host;
    bool m_poolsUnnamedCells;
    std::map<IndexPath, std::shared_ptr<Cell>> m_visible;
    std::unordered_map<std::string, std::vector<std::shared_ptr<Cell>>> m_pool;
    std::unordered_map<std::string, Factory> m_factories;
    int m_created = 0;
};

}
