// Writes the seed inputs of the fuzz targets: real records made by the writers of each format, one
// file each under <folder>/<target>/.
//   torvane-fuzz-seeds build/fuzz/corpus
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LoaderInput.h"
#include "OperatorRecords.h"
#include "RelationsFixture.h"
#include "TopologyShapes.h"
#include "YaxNoxRecord.h"
#include "YaxSoftwareConfiguration.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The folder is made on demand, and create_directories accepts one that already exists, so each
// seed can call this in any order. Opening the stream truncates, so a second seed with the same
// target and name replaces the first.
void Save(const std::filesystem::path& iFolder, const std::string& iTarget, const std::string& iName,
          const Bytes& iBytes) {
  std::filesystem::create_directories(iFolder / iTarget);
  std::ofstream(iFolder / iTarget / iName, std::ios::binary)
      .write(reinterpret_cast<const char*>(iBytes.data()), static_cast<std::streamsize>(iBytes.size()));
}

Bytes Text(const std::string& iText) { return Bytes(iText.begin(), iText.end()); }

// Holds one entry or more for each typed write below, so that a single seed leads a reader through
// many kinds of entry in one pass.
Bytes EveryTypedValue() {
  YaxMathStream stream;
  const unsigned char bytes[] = {1, 2, 3};
  YaxSoftwareConfiguration configuration;
  stream.WriteBoolean(YaxTrue, "flag");
  stream.WriteUChar(7);
  stream.WriteUChar(bytes, sizeof bytes);
  stream.WriteShort(-3);
  stream.WriteUShort(3);
  // 70000 is above 65535, so neither this value nor the next fits in 16 bits, unlike the two
  // shorts before them.
  stream.WriteLong(-70000);
  stream.WriteULong(70000);
  // Negative zero compares equal to 0.0 but keeps its sign bit, which a text or value comparison
  // would not show.
  stream.WriteDouble(-0.0);
  stream.WriteString("name");
  stream.WritePoint(YaxMathPoint(1, 2, 3));
  stream.WriteVector(YaxMathVector(0, 0, 1));
  stream.WriteAxis(YaxMathAxis());
  stream.WritePlane(YaxMathPlane(YaxMathPoint(), YaxMathVector(0, 0, 1)));
  stream.WriteTransformation(YaxMathTransformation());
  stream.WriteConfig(&configuration);
  return stream.Save();
}

// The payload of a geometry block, without its 20-byte header (the target makes the header).
Bytes GeometryPayload() {
  YaxGeoFactory factory;
  YaxBody* box = factory.CreateBody(torvane_test::Box(10, 6, 4));
  YaxListPtrYaxGeometry objects;
  // The list holds the box, a null and the same box again, so the payload covers an empty entry
  // and a repeated object.
  objects.Append(box);
  objects.Append(nullptr);
  objects.Append(box);
  const Bytes block = factory.WriteGeometryBlock(objects);
  // The block must hold at least 20 bytes, or the range would start past its end.
  return Bytes(block.begin() + 20, block.end());
}

Bytes ServicesRecord() {
  relations_test::BoxScene scene;
  scene.relations.SetName("bracket");
  scene.relations.AddDistance(scene.Left(), scene.Right(), 100.0, "width");
  scene.relations.AddDistance(scene.Top(), scene.Bottom(), 40.0, "height");
  scene.relations.AddFix(scene.AnEdge());
  // The equation agrees with the two distances above: 2.5 * 40 = 100.
  scene.relations.AddEquation("width = 2.5 * height");
  scene.relations.AddRigidGroup({scene.Left(), scene.AVertex()});
  YaxMathStream stream;
  scene.relations.StreamBaseServices(stream);
  return stream.Save();
}

// The payload of a record file, without its 24-byte header (the target makes the header).
Bytes RecordPayload() {
  YaxNoxRecord record;
  record.operatorId = YaxString("Move");
  record.factoryClass = YaxString("MoveStreams");
  record.level = 3;
  record.version = 1;
  record.multipleRun = true;
  YaxMathStream input, output;
  input.WriteDouble(2.5);
  output.WriteString("done");
  // Two runs share one input, and the second has an empty output, so both a filled and an empty
  // stream are in the payload. multipleRun is set to match.
  record.runs = {{input.Save(), output.Save()}, {input.Save(), Bytes()}};
  const Bytes file = YaxNoxEncodeRecords({record, YaxNoxRecord()});
  return Bytes(file.begin() + 24, file.end());
}

// One seed per recorded run of each operator, for the target of its loader.
void SaveLoaderSeeds(const std::filesystem::path& iFolder) {
  for (const torvane_test::RecordedCase& recorded : torvane_test::LibraryOperatorCases()) {
    std::string name = recorded.name;
    // A case called "a b" is saved as "a-b". Two cases of one operator that differ only by a space
    // and a hyphen would share a file.
    for (char& c : name)
      if (c == ' ') c = '-';
    const YaxNoxRecord& record = recorded.record;
    // The output is that of the case's first run, so runs must not be empty: front() on an empty
    // vector is undefined.
    Save(iFolder, "load-" + record.operatorId.str(), name,
         torvane_test::LoaderInputBytes(record.version, recorded.Input(), record.runs.front().output));
  }
}

}  // namespace

int main(int iArgc, char** iArgv) {
  if (iArgc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", iArgv[0]);
    return 2;
  }
  const std::filesystem::path folder = iArgv[1];
  Save(folder, "expression-parser", "equations", Text("width = 2 * height + sin(pi / 6); d >= -1.5e-3"));
  Save(folder, "expression-parser", "calls", Text("if(a < b, log(x ^ 2), Box()) = cos(-y)"));
  Save(folder, "math-stream", "every-type", EveryTypedValue());
  Save(folder, "record-file", "two-records", RecordPayload());
  Save(folder, "geometry-block", "box", GeometryPayload());
  Save(folder, "services-record", "box-scene", ServicesRecord());
  SaveLoaderSeeds(folder);
  return 0;
}
