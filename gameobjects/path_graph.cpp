/*
 * Keeps one graph of points and connections per level and finds routes on it. FindPath joins the
 * walker's position to the graph as a temporary point, lets Search set the route, its length and
 * the first blocker, copies the route into a CPath and cuts the temporary entries off again. The
 * CPath holds positions rather than indexes, so Advance can move a walker along it without the
 * graph. Objects count only through the point they are attached to and their answer to
 * BlocksPath().
 */
#include "gameobjects/path_graph.h"

#include "engine/core/message_box.h"
#include "framework/utils.h"
#include "gameobjects/game_object.h"
#include "gameobjects/level.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>

#include <pugixml.hpp>

namespace {

// Compared with a squared distance, so the real reach is about 0.32 units.
constexpr float kSnapDistanceSq = 0.1f;    // squared: "on" a point
constexpr float kNearConnection = 3.0f;    // beside a connection

}  // namespace

// --- CPath ------------------------------------------------------------------

void CPath::AddPoint(vec2 p) {
    if (m_points.empty()) m_position = p;
    else m_length += Distance(m_points.back(), p);
    // The length grows with the points: (0, 0), (3, 4), (3, 10) give 5 and then 11.
    m_points.push_back(p);
}

void CPath::Clear() {
    m_points.clear();
    m_length = 0;
}

void CPath::Reverse() {
    std::reverse(m_points.begin(), m_points.end());
    // The length is the same in both directions and stays. The position is not touched until the
    // next Advance.
    m_progress = 0;
}

vec2 CPath::Advance(float dt) {
    // At the end std::min returns m_length itself, which is what lets IsAtEnd compare the two
    // floats for equality.
    m_progress = std::min(m_progress + m_speed * dt, m_length);
    if (m_progress < 0) m_progress = 0;
    if (m_points.size() < 2) {
        // Nothing to walk: the walker stays where the route starts.
        if (!m_points.empty()) m_position = m_points.front();
        return m_position;
    }
    float start = 0;
    for (size_t i = 1; i < m_points.size(); ++i) {
        const float seg = Distance(m_points[i - 1], m_points[i]);
        const float end = start + seg;
        // The last segment takes whatever is left: after Reverse the lengths are summed in another
        // order, and rounding may put the progress slightly past the final end.
        if (m_progress <= end || i + 1 == m_points.size()) {
            // A segment of length 0 is passed over without dividing by it.
            if (seg <= 0) {
                m_position = m_points[i];
                if (m_progress <= end) return m_position;
                start = end;
                continue;
            }
            // With the points (0, 0), (3, 4), (3, 10) and a progress of 8, the second segment
            // starts at 5 and is 6 long, so t is 0.5 and the position (3, 7).
            const float t = std::min(1.0f, (m_progress - start) / seg);
            m_position = m_points[i - 1] + (m_points[i] - m_points[i - 1]) * t;
            return m_position;
        }
        start = end;
    }
    // Reached only when the last segment has no length and the progress lies past its end; the
    // position is then already the last point.
    return m_position;
}

// --- CGraf ------------------------------------------------------------------

CGraf* CGraf::Get(CLevel* level) {
    // The map is on the heap and never deleted, so no destructor takes it down at program exit
    // while others may still ask for a graph.
    static std::map<CLevel*, CGraf*>* graphs = new std::map<CLevel*, CGraf*>;
    if (!level) level = CLevel::GetCurrent();
    CGraf*& g = (*graphs)[level];
    if (!g) g = new CGraf;
    return g;
}

void CGraf::Load(const std::string& file) { LoadFromText(LoadTextFile(file), file); }

void CGraf::LoadFromText(const std::string& text, const std::string& file) {
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size())) return;
    const pugi::xml_node graf = doc.child("GameData").child("Graf");
    // Taken before the points are added. With 5 points already present, the file's connection 0 to
    // 2 becomes 5 to 7.
    const int base = int(m_points.size());
    for (pugi::xml_node p : graf.child("Points").children("Point"))
        m_points.push_back(vec2(p.attribute("X").as_float(), p.attribute("Y").as_float()));
    int dropped = 0;
    for (pugi::xml_node c : graf.child("Connections").children("Connect")) {
        const int first = c.attribute("first").as_int(-1);
        const int second = c.attribute("second").as_int(-1);
        // Indexes are the file's own, counted from the first point it added.
        if (first < 0 || second < 0 || !AddConnection(base + first, base + second)) ++dropped;
    }
    if (dropped) {
        char text2[160];
        std::snprintf(text2, sizeof text2, "%d path connection(s) name a point that does not exist: ", dropped);
        sysMessageBox((text2 + file).c_str(), "Error", 0);
    }
}

void CGraf::Clear() {
    m_route.clear();
    m_connections.clear();
    m_objectPoints.clear();
    m_points.clear();
    m_routeLength = 0;
    m_blocker = nullptr;
}

int CGraf::AddPoint(vec2 p) {
    m_points.push_back(p);
    return int(m_points.size()) - 1;
}

bool CGraf::AddConnection(int first, int second) {
    const int n = int(m_points.size());
    if (first < 0 || second < 0 || first >= n || second >= n) return false;
    m_connections.emplace_back(first, second);
    return true;
}

void CGraf::ConnectObject(CGameObject* object, int point) {
    if (point < 0 || point >= int(m_points.size())) return;
    // An object has one point, so attaching it again moves it; several objects may share a point.
    m_objectPoints[object] = point;
}

void CGraf::DisconnectObject(CGameObject* object) { m_objectPoints.erase(object); }

bool CGraf::IsConnected(CGameObject* object) const { return m_objectPoints.count(object) != 0; }

int CGraf::GetObjectPointIndex(CGameObject* object) const {
    auto it = m_objectPoints.find(object);
    return it == m_objectPoints.end() ? -1 : it->second;
}

vec2 CGraf::GetObjectPoint(CGameObject* object) const {
    // An unattached object stands at point 0 but is not attached there, so
    // that it never blocks the way at a point it was not given.
    const int index = GetObjectPointIndex(object);
    return GetPoint(index < 0 ? 0 : index);
}

vec2 CGraf::GetPoint(int index) const {
    if (index < 0 || index >= int(m_points.size())) return vec2();
    return m_points[size_t(index)];
}

CGameObject* CGraf::GetBlockingObject(int point) const {
    for (const auto& [obj, p] : m_objectPoints)
        if (p == point) return obj->BlocksPath() ? obj : nullptr;
    return nullptr;
}

// The out path is filled for a blocked route too, although the answer is then false. Without a
// route it is left alone, and *blocker is written only when a blocker was found.
bool CGraf::FindPath(vec2 from, CGameObject* target, CPath* out, CGameObject** blocker) {
    const int e = GetObjectPointIndex(target);
    if (e < 0) return false;

    // Join the start into the graph as a temporary point.
    const size_t pointCount = m_points.size();
    const size_t connectionCount = m_connections.size();
    int s = -1;
    int standingOn = -1;
    for (size_t i = 0; i < pointCount; ++i) {
        const vec2 d = from - m_points[i];
        if (d.x * d.x + d.y * d.y < kSnapDistanceSq) {
            standingOn = int(i);
            s = AddPoint(from);
            m_connections.emplace_back(int(i), s);
            break;
        }
    }
    if (s < 0)
        for (size_t i = 0; i < connectionCount; ++i) {
            // Copied by value on purpose: the emplace_back calls below may move the vector's
            // storage, and second is still needed after the first of them.
            const auto [first, second] = m_connections[i];
            const vec2 a = m_points[size_t(first)];
            const vec2 b = m_points[size_t(second)];
            const vec2 ab = b - a;
            const float len2 = ab.x * ab.x + ab.y * ab.y;
            if (len2 <= 0) continue;
            const vec2 af = from - a;
            // The foot of the perpendicular from the start, as a fraction of the connection;
            // outside 0 to 1 it lies beyond an end. The first connection that fits is taken, not
            // the nearest.
            const float t = (af.x * ab.x + af.y * ab.y) / len2;
            if (t < 0 || t > 1 || Distance(a + ab * t, from) >= kNearConnection) continue;
            s = AddPoint(from);
            m_connections.emplace_back(first, s);
            m_connections.emplace_back(second, s);
            break;
        }
    m_routeLength = kNotFound;
    m_blocker = nullptr;
    m_route.clear();
    // Off the graph: no route, and nothing to take out again.
    if (s < 0) return false;

    m_standingOn = standingOn;
    Search(s, e);
    m_standingOn = -1;

    bool found = false;
    if (m_routeLength != kNotFound) {
        out->Clear();
        for (int p : m_route) out->AddPoint(m_points[size_t(p)]);
        found = true;
    }
    if (m_blocker) {
        if (blocker) *blocker = m_blocker;
        found = false;
    }
    // The temporary entries are the last ones, so cutting back to the old sizes removes exactly
    // them. This must follow the copying above, which still reads the start's position.
    m_points.resize(pointCount);
    m_connections.resize(connectionCount);
    return found;
}

bool CGraf::Blocks(int point, int e) const {
    // The point the walker stands on never blocks it: a worker at a
    // blocking object can always walk away.
    return point != e && point != m_standingOn && GetBlockingObject(point) != nullptr;
}

void CGraf::Search(int s, int e) {
    const size_t n = m_points.size();
    std::vector<int> prev;
    std::vector<float> dist;
    // The first pass walks around blocked points. Only if it fails does the second go through
    // them, so that the caller can be told which object is in the way.
    for (int pass = 0; pass < 2; ++pass) {
        const bool avoidBlocked = pass == 0;
        prev.assign(n, -1);
        // kNotFound serves as infinity, so a way of 100000 units or more is never recorded.
        dist.assign(n, kNotFound);
        dist[size_t(s)] = 0;
        std::deque<int> queue{s};
        while (!queue.empty()) {
            const int u = queue.front();
            for (const auto& [first, second] : m_connections) {
                int v;
                if (first == u) v = second;
                else if (second == u) v = first;
                else continue;
                if (prev[size_t(v)] == u) continue;
                if (avoidBlocked && Blocks(v, e)) continue;
                const float d = dist[size_t(u)] + Distance(m_points[size_t(u)], m_points[size_t(v)]);
                if (dist[size_t(v)] > d) {
                    dist[size_t(v)] = d;
                    prev[size_t(v)] = u;
                    queue.push_back(v);
                }
            }
            queue.pop_front();
        }
        if (prev[size_t(e)] != -1) break;
    }
    if (prev[size_t(e)] == -1) {
        // Unreachable: the callers answer with a refusal, never a box (the
        // order forecast asks every frame).
        m_routeLength = kNotFound;
        return;
    }
    m_routeLength = dist[size_t(e)];
    // Walks back from the target to the start, whose prev is -1. Pushing to the front turns the
    // order round, and the target itself is added last.
    for (int p = prev[size_t(e)]; p != -1; p = prev[size_t(p)]) m_route.push_front(p);
    m_route.push_back(e);
    for (auto it = m_route.begin(); it != m_route.end(); ++it) {
        if (std::next(it) == m_route.end()) break;
        // Finds nothing after a successful first pass; after the second it stops at the blocker
        // nearest to the start along the route.
        if (!Blocks(*it, e)) continue;
        m_blocker = GetBlockingObject(*it);
        break;
    }
}
