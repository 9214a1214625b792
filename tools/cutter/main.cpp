// cutter: makes the views document and the block images of every view in both sets.
//   cutter <out-dir> [--only <id>] [--preview <dir>]
// The out-dir gets views.json and one folder per view id with a.webp .. d.webp.
// Prints are cut two at a time (one per core), each on one thread; output never depends on
// which finishes first.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "cutter.h"
#include "motifs/motifs.h"
#include "sets.h"

void writePreview(const cutView& cv, const camera& cam, const nlohmann::ordered_json& pal, const std::string& path);

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

constexpr int WORKERS = 2;
constexpr int CELL_METRES = 42;  // the ground grid's cell, for the credit line

struct cutResult {
  Json view;
  uint64_t hash = 1469598103934665603ull;  // FNV-1a over the images, for the stamp
  bool ok = true;
};

double round1(double v) { return std::round(v * 10) / 10; }

bool writeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// CPU time this thread has taken, for the time each print takes to cut.
double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

Json viewDocument(const seriesView& v, const camera& cam, const cutView& cv, bool upright, int64_t bytes) {
  Json j;
  j["id"] = std::string(v.id) + (upright ? "-up" : "");
  j["n"] = v.n;
  j["title"] = v.title;
  j["hour"] = v.hour;
  j["inks"] = v.inks;
  j["f"] = round1(cam.f);
  j["vp"] = Json::array({round1(cam.vpx), round1(cam.vpy)});
  j["tone"] = Json::array();
  for (float t : cv.tone) j["tone"].push_back(std::round(static_cast<double>(t)));
  j["mist"] = Json::array({0.16, 0.02, 0.6});
  j["atlas"] = Json::array({cv.atlasW, cv.atlasH});
  j["layers"] = Json::array();
  for (const band& b : cv.layers) {
    Json l;
    l["y0"] = b.y0;
    l["h"] = b.h;
    l["ox"] = b.ox;
    l["oy"] = b.oy;
    l["depth"] = std::round(static_cast<double>(b.depth));
    l["water"] = b.water;
    l["fixed"] = b.fixed;
    if (b.fixed) l["drift"] = b.drift;
    j["layers"].push_back(l);
  }
  j["peaks"] = Json::array();
  for (const peakMark& p : cv.peaks)
    j["peaks"].push_back({{"name", p.name}, {"kind", p.kind}, {"ft", p.ft}, {"x", round1(p.x)}, {"y", round1(p.y)},
                          {"km", round1(p.km)}});
  j["drift"] = Json::object();
  j["fx"] = Json::object();
  if (v.fxWater > 0) j["fx"]["water"] = v.fxWater;
  if (v.fxCloud > 0) j["fx"]["cloud"] = v.fxCloud;
  j["bytes"] = bytes;
  j["place"] = "";
  j["source"] = "Procedural terrain of the Orvalen range, carved by running water, " + std::to_string(CELL_METRES) +
                " m cells";
  return j;
}

cutResult cutOne(const seriesView& v, const scene& s, bool upright, const fs::path& outDir, const Json& inks,
                 const std::string& previewDir) {
  cutResult res;
  const double cpuStart = threadSeconds();
  camera cam = makeCamera(s, upright);
  scene seen = s;
  if (upright && s.upEyeX != 0) seen.eyeX = s.upEyeX;
  if (upright) seen.eyeH += s.upEyeLift;
  // the upright print is composed for its own shape, with its own near ledges
  if (upright) seen.ledges = s.upLedges;
  // the upright print takes the wide one's tone stops, worked out again here so that neither
  // cut waits on the other
  float tone[5];
  if (upright) wideTone(s, v, tone);
  cutView cv = cutLayers(seen, cam, v, upright, upright ? tone : nullptr);
  packAtlas(cv, cam.W);
  if (cv.atlasW > 4096 || cv.atlasH > 4096) {
    std::fprintf(stderr, "%s%s: atlas %d x %d passes 4096\n", v.id, upright ? "-up" : "", cv.atlasW, cv.atlasH);
    res.ok = false;
  }
  std::string id = std::string(v.id) + (upright ? "-up" : "");
  fs::create_directories(outDir / id);
  int64_t bytes = 0;
  const char* names[4] = {"a.webp", "b.webp", "c.webp", "d.webp"};
  for (int i = 0; i < 4; i++) {
    std::vector<uint8_t> webp = encodeLossless(atlasImage(cv, cam.W, i), cv.atlasW, cv.atlasH);
    if (webp.empty() || !writeFile(outDir / id / names[i], webp)) {
      std::fprintf(stderr, "%s: cannot write %s\n", id.c_str(), names[i]);
      res.ok = false;
    }
    bytes += static_cast<int64_t>(webp.size());
    for (uint8_t byte : webp) res.hash = (res.hash ^ byte) * 1099511628211ull;
  }
  res.view = viewDocument(v, cam, cv, upright, bytes);
  if (!previewDir.empty())
    writePreview(cv, cam, inks[v.inks][v.hour], (fs::path(previewDir) / (id + ".ppm")).string());
  // what each layer shows is printed for the whole series afterwards, by the validator's measure
  std::printf("%-10s %d layers, atlas %d x %d, %lld bytes, %.0f CPU s\n", id.c_str(), static_cast<int>(cv.layers.size()),
              cv.atlasW, cv.atlasH, static_cast<long long>(bytes), threadSeconds() - cpuStart);
  std::fflush(stdout);
  return res;
}

// Runs job(0) .. job(count - 1) on the workers, each job once, in that order of starting.
template <typename Job>
void onWorkers(size_t count, Job&& job) {
  std::atomic<size_t> next{0};
  std::vector<std::thread> pool;
  for (int w = 0; w < WORKERS; w++)
    pool.emplace_back([&] {
      for (size_t j; (j = next++) < count;) job(j);
    });
  for (auto& t : pool) t.join();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: cutter <out-dir> [--only <id>] [--preview <dir>]\n");
    return 2;
  }
  fs::path outDir = argv[1];
  std::string only, previewDir;
  for (int i = 2; i + 1 < argc; i += 2) {
    std::string opt = argv[i];
    if (opt == "--only") only = argv[i + 1];
    else if (opt == "--preview") previewDir = argv[i + 1];
  }
  if (!previewDir.empty()) fs::create_directories(previewDir);
  const std::vector<seriesView>& rows = series();
  Json inks = palettes();
  std::vector<size_t> chosen;
  for (size_t i = 0; i < rows.size(); i++)
    if (only.empty() || only == rows[i].id) chosen.push_back(i);
  // the scenes first, then every print of both sets as a job of its own, the longest first, so
  // that no worker is left with a long tail while the other idles
  std::vector<scene> scenes(rows.size());
  onWorkers(chosen.size(), [&](size_t j) { scenes[chosen[j]] = makeScene(rows[chosen[j]].kind); });
  struct cutJob {
    size_t row;
    bool upright;
  };
  std::vector<cutJob> jobs;
  for (size_t i : chosen)
    for (bool upright : {false, true}) jobs.push_back({i, upright});
  std::stable_sort(jobs.begin(), jobs.end(), [&](const cutJob& a, const cutJob& b) {
    return motifOf(rows[a.row].kind).cost[a.upright] > motifOf(rows[b.row].kind).cost[b.upright];
  });
  std::vector<cutResult> wide(rows.size()), up(rows.size());
  onWorkers(jobs.size(), [&](size_t j) {
    const cutJob& job = jobs[j];
    (job.upright ? up : wide)[job.row] = cutOne(rows[job.row], scenes[job.row], job.upright, outDir, inks, previewDir);
  });
  // a partial run writes a document of its own views only, for the validator's tables

  bool ok = true;
  uint64_t hash = 1469598103934665603ull;
  Json wideViews = Json::array(), upViews = Json::array();
  for (size_t i = 0; i < rows.size(); i++) {
    if (!only.empty() && only != rows[i].id) continue;
    ok = ok && wide[i].ok && up[i].ok;
    hash = (hash ^ wide[i].hash) * 1099511628211ull;
    hash = (hash ^ up[i].hash) * 1099511628211ull;
    wideViews.push_back(wide[i].view);
    upViews.push_back(up[i].view);
  }
  Json doc;
  doc["inks"] = inks;
  // a version token that changes exactly when the images do, shaped like a Unix time
  doc["stamp"] = 1700000000 + static_cast<int64_t>(hash % 100000000ull);
  doc[WIDE_SET.name] = {{"size", {WIDE_SET.w, WIDE_SET.h}}, {"print", {WIDE_SET.vw, WIDE_SET.vh}}, {"views", wideViews}};
  doc[UP_SET.name] = {{"size", {UP_SET.w, UP_SET.h}}, {"print", {UP_SET.vw, UP_SET.vh}}, {"views", upViews}};
  std::ofstream(outDir / "views.json") << doc.dump(1) << "\n";
  if (!ok) std::fprintf(stderr, "cutter: some views failed\n");
  return ok ? 0 : 1;
}
