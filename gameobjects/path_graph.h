#pragma once
// The level's path graph: points joined by straight, undirected
// connections, read from the level file. Objects are attached to points;
// walkers follow routes found on the graph as polylines (CPath).

#include "framework/math.h"

#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CGameObject;
class CLevel;

// A route as a polyline that a walker advances along at a speed.
class CPath {
public:
    // Appends p; the first point also becomes the position.
    void AddPoint(vec2 p);
    // Drops the points; progress, speed and position stay.
    void Clear();
    // Walks the points backwards from the start.
    void Reverse();

    void SetSpeed(float speed) { m_speed = speed; }
    float GetSpeed() const { return m_speed; }
    float GetLength() const { return m_length; }
    float GetProgress() const { return m_progress; }
    vec2 GetPosition() const { return m_position; }
    const std::vector<vec2>& GetPoints() const { return m_points; }
    bool IsEmpty() const { return m_points.empty(); }
    // The walker has reached the last point (Advance clamps to it).
    bool IsAtEnd() const { return m_progress == m_length; }
    // Moves speed * dt further along (never past the end); the new position.
    vec2 Advance(float dt);

private:
    std::vector<vec2> m_points;
    float m_length = 0;
    float m_progress = 0;
    float m_speed = 0;
    vec2 m_position;
};

class CGraf {
public:
    static constexpr float kNotFound = 100000.0f;

    // The level's graph (null: the current level), made empty on first use.
    static CGraf* Get(CLevel* level = nullptr);

    // Appends the points and connections of a level file (GameData/Graf);
    // connections naming a point the file lacks are reported and dropped.
    void Load(const std::string& file);
    // The same from a level file already read into memory; the file name
    // is only used in reports.
    void LoadFromText(const std::string& text, const std::string& file);
    void Clear();

    // Attaches (or re-attaches) the object; an index out of range does nothing.
    void ConnectObject(CGameObject* object, int point);
    void DisconnectObject(CGameObject* object);
    bool IsConnected(CGameObject* object) const;
    // -1 when not attached.
    int GetObjectPointIndex(CGameObject* object) const;
    // The position of the object's point; an unattached object gets
    // point 0's (without being attached), an empty graph (0, 0).
    vec2 GetObjectPoint(CGameObject* object) const;
    vec2 GetPoint(int index) const;
    int GetPointCount() const { return int(m_points.size()); }
    const std::vector<vec2>& GetPoints() const { return m_points; }
    const std::vector<std::pair<int, int>>& GetConnections() const { return m_connections; }
    // Adds a point or a connection (tests and tools build graphs with them).
    int AddPoint(vec2 p);
    bool AddConnection(int first, int second);

    // The shortest route from a position on the graph to the target's
    // point, avoiding points held by blocking objects when another way
    // exists. False when the target is unattached, from is off the graph,
    // the target cannot be reached, or the only way passes a blocking
    // object (then out holds that route and *blocker the first blocker).
    // The graph is left exactly as it was.
    bool FindPath(vec2 from, CGameObject* target, CPath* out, CGameObject** blocker);
    // The object attached to the point when it blocks the way, else null.
    CGameObject* GetBlockingObject(int point) const;

    // The last search's result.
    const std::list<int>& GetRoute() const { return m_route; }
    float GetRouteLength() const { return m_routeLength; }
    CGameObject* GetBlocker() const { return m_blocker; }

private:
    void Search(int s, int e);
    // Whether the point holds a blocker for a search towards e.
    bool Blocks(int point, int e) const;

    std::list<int> m_route;
    float m_routeLength = 0;
    CGameObject* m_blocker = nullptr;
    std::vector<vec2> m_points;
    std::vector<std::pair<int, int>> m_connections;
    std::map<CGameObject*, int> m_objectPoints;
    int m_standingOn = -1;    // the point a running search starts on, if any
};
