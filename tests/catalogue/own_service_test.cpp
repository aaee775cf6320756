// The user's own service documents: what is read, what is refused and why,
// and writing and removing one without leaving the folder.
#include "catalogue/own_service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "catalogue/own_service_folder.h"
#include "support/temp_folder.h"

namespace quorvel::catalogue {
namespace {

namespace fs = std::filesystem;
using quorvel::testing::TempFolder;
using quorvel::testing::write_file;

// A complete service that saves without complaint, so a test can change one field and know that
// this field decides the result. The json encoding needs the POST method, as JsonWithGet below
// shows, and the name decides the file name, Kutt.json.
OwnService kutt_like() {
  OwnService service;
  service.name = "Kutt";
  service.method = "POST";
  service.api_path = "https://kutt.example/api/v2/links";
  service.data_template = R"({"target":"$Url$"})";
  service.headers = "X-API-KEY: $Key$";
  service.encoding = "json";
  service.reply_key = "link";
  return service;
}

TEST(OwnServiceDocument, ReadsWhatItWrote) {
  OwnService service = kutt_like();
  // Not ASCII but present in GBK, so it is accepted, unlike the snowman in the NotGbk case below.
  service.author = "我";
  service.version = "2";
  service.charset = "UTF-8";
  service.alias = "https://kutt.example/$Alias$";
  // Header lines are joined by CR LF together; either of the two alone is refused, as the table
  // below shows.
  service.headers = "X-API-KEY: $Key$\r\nAccept: application/json";
  const auto parsed = parse_own_service(own_service_document(service));
  // The streamed part runs only when the check fails. That matters, because std::get for the
  // problem would throw while the variant holds a service.
  ASSERT_TRUE(std::holds_alternative<OwnService>(parsed)) << std::get<OwnServiceProblem>(parsed).message;
  const OwnService& read = std::get<OwnService>(parsed);
  EXPECT_EQ(read.name, service.name);
  EXPECT_EQ(read.author, service.author);
  EXPECT_EQ(read.api_path, service.api_path);
  EXPECT_EQ(read.data_template, service.data_template);
  EXPECT_EQ(read.headers, service.headers);
  EXPECT_EQ(read.encoding, "json");
  EXPECT_EQ(read.reply_key, "link");
  EXPECT_EQ(read.alias, service.alias);
  EXPECT_EQ(read.charset, "UTF-8");
}

// Version is a bare number here and is read as the text "3". Name gets no such leeway: the
// NameNotText case refuses true.
TEST(OwnServiceDocument, ReadsTheCatalogueFormatWithNumbers) {
  const auto parsed = parse_own_service(
      R"({"Name":"Mine","Version":3,"API":{"Type":"GET","Data":"$Url$","API Path":"http://127.0.0.1/s?u="}})");
  ASSERT_TRUE(std::holds_alternative<OwnService>(parsed));
  EXPECT_EQ(std::get<OwnService>(parsed).version, "3");
}

// The label becomes part of the test's name, so it must be unique and made of letters and digits.
// The message is only searched for message_part, which leaves the rest of its wording free to
// change.
struct RefusedDocument {
  const char* label;
  std::string document;
  OwnServiceField field;
  const char* message_part;
};

// The added members must begin with a comma, since they follow Data directly: passing
// ,"Encoding":"base64" gives "Data":"u=$Url$","Encoding":"base64"}}. The fixed members already
// hold a method, a web address and the placeholder, so the added one is what gets refused.
std::string with_api(std::string_view api_members) {
  return R"({"Name":"Mine","API":{"Type":"POST","API Path":"http://127.0.0.1/s","Data":"u=$Url$")" +
         std::string(api_members) + "}}";
}

class RefusedOwnDocument : public ::testing::TestWithParam<RefusedDocument> {};

// Only the first problem is reported, so the field also fixes the order of the checks.
// {"Name":"a/b","API":{}} lacks a method too but must report the name, and the document with
// "post" lacks an address and a template but must report the method.
TEST_P(RefusedOwnDocument, SaysWhatIsWrong) {
  const auto parsed = parse_own_service(GetParam().document);
  ASSERT_TRUE(std::holds_alternative<OwnServiceProblem>(parsed));
  const OwnServiceProblem& problem = std::get<OwnServiceProblem>(parsed);
  EXPECT_EQ(problem.field, GetParam().field);
  EXPECT_NE(problem.message.find(GetParam().message_part), std::string::npos) << problem.message;
}

// Inside the raw strings \r and \n are JSON escapes, so the parser itself turns them into control
// characters before the headers are checked. HostHeader splits its lines correctly with CR LF and
// is refused for the header's name, written there in lower case.
INSTANTIATE_TEST_SUITE_P(
    OwnService, RefusedOwnDocument,
    ::testing::Values(
        RefusedDocument{"NotJson", "Name: Mine", OwnServiceField::document, "not a JSON object"},
        RefusedDocument{"NotAnObject", "[1,2]", OwnServiceField::document, "not a JSON object"},
        RefusedDocument{"NoApi", R"({"Name":"Mine"})", OwnServiceField::document, "no API object"},
        RefusedDocument{"NestedApi", with_api(R"(,"API":{"Type":"GET"})"), OwnServiceField::document,
                        "not flat"},
        RefusedDocument{"ArrayInApi", with_api(R"(,"Headers":["A: b"])"), OwnServiceField::document,
                        "not flat"},
        RefusedDocument{"NameWithSlash", R"({"Name":"a/b","API":{}})", OwnServiceField::name, "'/'"},
        RefusedDocument{"NameClimbing", R"({"Name":"..","API":{}})", OwnServiceField::name, "'..'"},
        RefusedDocument{"NameHidden", R"({"Name":".x","API":{}})", OwnServiceField::name, "'.'"},
        RefusedDocument{"NameEmpty", R"({"API":{}})", OwnServiceField::name, "empty"},
        RefusedDocument{"NameNotText", R"({"Name":true,"API":{}})", OwnServiceField::name, "not a string"},
        RefusedDocument{"LowerCaseMethod", R"({"Name":"M","API":{"Type":"post"}})", OwnServiceField::method,
                        "GET or POST"},
        RefusedDocument{"PathNotWeb",
                        R"({"Name":"M","API":{"Type":"GET","API Path":"file:///etc/passwd","Data":"$Url$"}})",
                        OwnServiceField::api_path, "http or https"},
        RefusedDocument{"NoPlaceholder",
                        R"({"Name":"M","API":{"Type":"GET","API Path":"http://h/","Data":"u"}})",
                        OwnServiceField::data_template, "$Url$"},
        RefusedDocument{"BareLineFeed", with_api(R"(,"Headers":"A: b\nHost: evil")"),
                        OwnServiceField::headers, "bare CR or LF"},
        RefusedDocument{"BareCarriageReturn", with_api(R"(,"Headers":"A: b\rHost: evil")"),
                        OwnServiceField::headers, "bare CR or LF"},
        RefusedDocument{"HostHeader", with_api(R"(,"Headers":"A: b\r\nhost: evil")"),
                        OwnServiceField::headers, "may not set host"},
        RefusedDocument{"LengthHeader", with_api(R"(,"Headers":"Content-Length: 0")"),
                        OwnServiceField::headers, "Content-Length"},
        RefusedDocument{"HeaderWithoutColon", with_api(R"(,"Headers":"just words")"),
                        OwnServiceField::headers, "Name: value"},
        RefusedDocument{"UnknownEncoding", with_api(R"(,"Encoding":"base64")"), OwnServiceField::encoding,
                        "percent, form or json"},
        RefusedDocument{
            "JsonWithGet",
            R"({"Name":"M","API":{"Type":"GET","API Path":"http://h/","Data":"$Url$","Encoding":"json"}})",
            OwnServiceField::encoding, "POST"},
        RefusedDocument{"NotGbk", R"({"Name":"☃","API":{}})", OwnServiceField::name, "GBK"}),
    [](const auto& info) { return std::string(info.param.label); });

class OwnServiceFolder : public ::testing::Test {
 protected:
  TempFolder home;
  // Must stay below home, because members are initialised in the order of their declaration and
  // this one reads home. It only works out a path; the directory does not exist until a save
  // creates it.
  fs::path folder = own_services_folder(home.path() / "config");
};

TEST_F(OwnServiceFolder, SavesPrivatelyAndReadsBack) {
  const FolderChange saved = save_own_service(folder, kutt_like());
  ASSERT_TRUE(saved.done) << saved.error;

  struct stat status {};
  ASSERT_EQ(::stat(folder.c_str(), &status), 0);
  // The mask drops the file type bits that st_mode also carries, leaving the permissions: owner
  // only, for the directory and for the file.
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat((folder / "Kutt.json").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  // Counts every directory entry whatever its suffix, which read_own_services would not do, since
  // it lists only .json files.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
      << "no temporary left";

  const auto entries = read_own_services(folder);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].file_name, "Kutt.json");
  ASSERT_TRUE(entries[0].service);
  EXPECT_EQ(entries[0].service->reply_key, "link");
}

TEST_F(OwnServiceFolder, RefusesASecondServiceOfTheSameName) {
  ASSERT_TRUE(save_own_service(folder, kutt_like()).done);
  OwnService again = kutt_like();
  again.name = "KUTT";
  // Names are compared without regard to letter case, so KUTT clashes with the saved Kutt.json
  // even where the file system would keep both.
  const FolderChange second = save_own_service(folder, again);
  EXPECT_FALSE(second.done);
  EXPECT_NE(second.error.find("already exists"), std::string::npos) << second.error;
  // Saving it over its own file is an edit.
  EXPECT_TRUE(save_own_service(folder, again, "Kutt.json").done);
  // The third argument names the file being edited. As the service's name has changed, the edit
  // leaves KUTT.json in place of Kutt.json; two entries here would mean that the old file was left
  // behind.
  const auto entries = read_own_services(folder);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].file_name, "KUTT.json");
}

TEST_F(OwnServiceFolder, WritesNothingOutsideTheFolder) {
  OwnService climbing = kutt_like();
  climbing.name = "../../escape";
  EXPECT_FALSE(save_own_service(folder, climbing).done);
  EXPECT_FALSE(remove_own_service_file(folder, "../quorvel.conf").done);
  // The name of the file to replace is checked as well as the service's own name, so a valid
  // service cannot be used to reach a path outside.
  EXPECT_FALSE(save_own_service(folder, kutt_like(), "../../outside.json").done);
  EXPECT_FALSE(fs::exists(home.path() / "escape.json"));
  // From config/quorvel/services the name ../../escape leads to config/escape.json; the check
  // before it covers one level further up.
  EXPECT_FALSE(fs::exists(home.path() / "config" / "escape.json"));

  // A folder that is a link elsewhere is not written through.
  const fs::path elsewhere = home.path() / "elsewhere";
  fs::create_directories(elsewhere);
  fs::create_directories(folder.parent_path());
  // Only the parent was created, because this call throws if something already stands at the path.
  // It thus also shows that the refused saves above did not create the folder.
  fs::create_directory_symlink(elsewhere, folder);
  EXPECT_FALSE(save_own_service(folder, kutt_like()).done);
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(OwnServiceFolder, ListsDamagedDocumentsWithoutStoppingTheOthers) {
  ASSERT_TRUE(save_own_service(folder, kutt_like()).done);
  write_file(folder / "a-broken.json", "{not json");
  // 10 MiB of spaces, far above the limit of 65536, so the problem must speak of the size and not
  // of the JSON.
  write_file(folder / "huge.json", std::string(10u << 20, ' '));
  write_file(folder / "notes.txt", "not a document");
  fs::create_symlink("/etc/passwd", folder / "link.json");

  const auto entries = read_own_services(folder);
  // Five files lie in the folder but notes.txt is passed over for its suffix. The damaged ones
  // keep an entry with a problem text, so the user can still see and remove them.
  ASSERT_EQ(entries.size(), 4u);
  // Entries are sorted by byte value, which puts the capital K of Kutt.json before the small a of
  // a-broken.json.
  EXPECT_EQ(entries[0].file_name, "Kutt.json");
  EXPECT_TRUE(entries[0].service);
  EXPECT_EQ(entries[1].file_name, "a-broken.json");
  EXPECT_NE(entries[1].problem.find("not a JSON object"), std::string::npos);
  EXPECT_EQ(entries[2].file_name, "huge.json");
  EXPECT_NE(entries[2].problem.find("too large"), std::string::npos) << entries[2].problem;
  EXPECT_EQ(entries[3].file_name, "link.json");
  EXPECT_NE(entries[3].problem.find("outside"), std::string::npos) << entries[3].problem;
}

// What would read back damaged is refused, by the reader's own limits.
TEST_F(OwnServiceFolder, SaveRefusesADocumentTheReaderWouldRefuse) {
  OwnService huge = kutt_like();
  // This value alone fills the whole limit, so with the other members the document is certain to
  // exceed it.
  huge.headers = "X-Big: " + std::string(max_own_service_size, 'a');
  const FolderChange saved = save_own_service(folder, huge);
  EXPECT_FALSE(saved.done);
  EXPECT_NE(saved.error.find("more than the 65536"), std::string::npos) << saved.error;
  EXPECT_TRUE(read_own_services(folder).empty());
  // The same text given straight to the reader is refused too, which shows that saving and reading
  // agree on the limit.
  EXPECT_TRUE(std::holds_alternative<OwnServiceProblem>(read_own_document(own_service_document(huge))));
}

TEST_F(OwnServiceFolder, FindsADamagedDocumentByTheNameItWasSavedUnder) {
  ASSERT_TRUE(save_own_service(folder, kutt_like()).done);
  write_file(folder / "Broken.json", "{not json");
  const auto entries = read_own_services(folder);
  const OwnServiceEntry* kutt = find_own_document(entries, "kutt");
  ASSERT_TRUE(kutt);
  EXPECT_EQ(kutt->file_name, "Kutt.json");
  // The content of Broken.json yields no name, so the match can come only from the file name,
  // without its suffix and without regard to letter case. find_own_service looks for a readable
  // service and therefore finds nothing.
  const OwnServiceEntry* broken = find_own_document(entries, "broken");
  ASSERT_TRUE(broken);
  EXPECT_EQ(broken->file_name, "Broken.json");
  EXPECT_FALSE(find_own_service(entries, "broken"));
  EXPECT_FALSE(find_own_document(entries, "other"));
}

TEST_F(OwnServiceFolder, RemovesOneDocument) {
  ASSERT_TRUE(save_own_service(folder, kutt_like()).done);
  const FolderChange removed = remove_own_service_file(folder, "Kutt.json");
  EXPECT_TRUE(removed.done) << removed.error;
  EXPECT_TRUE(read_own_services(folder).empty());
  // Removing a file that is already gone is reported as a failure, not passed over as done.
  EXPECT_FALSE(remove_own_service_file(folder, "Kutt.json").done);
}

TEST(OwnServiceFolderPlace, IsBesideTheSettings) {
  EXPECT_EQ(own_services_folder("/home/u/.config"), fs::path("/home/u/.config/quorvel/services"));
  // With no settings directory the result is empty and not the relative path quorvel/services,
  // which would depend on the working directory.
  EXPECT_TRUE(own_services_folder({}).empty());
}

}  // namespace
}  // namespace quorvel::catalogue
