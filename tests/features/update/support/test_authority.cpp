/*
 * Creates a self-signed certificate authority at run time and issues loopback server certificates
 * signed by it, using OpenSSL. Every failed OpenSSL call throws through check. new_certificate
 * makes the part both kinds share: key, version, serial, validity and subject. The constructor and
 * issue_loopback_certificate then add the issuer, the extensions and the signature. An issued
 * certificate's authority key identifier depends on the subject key identifier that the
 * constructor gives the CA.
 */
#include "features/update/support/test_authority.hpp"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace pelko::testing {
namespace {

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("OpenSSL: ") + what);
}

// The context names both issuer and subject so that values such as hash and keyid can be computed
// from their keys. X509_add_ext stores its own copy, which is why the extension is freed here.
void add_extension(X509* subject, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx(&context, issuer, subject, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  check(extension != nullptr, "extension");
  check(X509_add_ext(subject, extension, -1) == 1, "add extension");
  X509_EXTENSION_free(extension);
}

KeyAndCertificate new_certificate(const std::string& common_name, long serial) {
  // Each certificate gets a new P-256 key. The version value 2 means X.509 v3, which extensions
  // need. Validity runs from one hour before now to 24 hours after.
  KeyAndCertificate made{PkeyPtr(EVP_EC_gen("P-256")), X509Ptr(X509_new())};
  check(made.key && made.certificate, "new key and certificate");
  X509* cert = made.certificate.get();
  check(X509_set_version(cert, 2) == 1, "version");
  check(ASN1_INTEGER_set(X509_get_serialNumber(cert), serial) == 1, "serial");
  check(X509_gmtime_adj(X509_getm_notBefore(cert), -3600) != nullptr, "not before");
  check(X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600) != nullptr, "not after");
  check(X509_set_pubkey(cert, made.key.get()) == 1, "public key");
  check(X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(common_name.c_str()), -1, -1, 0) == 1,
        "subject");
  return made;
}

}  // namespace

// Serial 1, an issuer equal to the subject and a signature with its own key make the certificate
// self-signed. CA:TRUE with keyCertSign lets it be accepted as the issuer of server certificates.
TestAuthority::TestAuthority(const std::string& name) : own_(new_certificate(name, 1)) {
  X509* cert = own_.certificate.get();
  check(X509_set_issuer_name(cert, X509_get_subject_name(cert)) == 1, "issuer");
  add_extension(cert, cert, NID_basic_constraints, "critical,CA:TRUE");
  add_extension(cert, cert, NID_key_usage, "critical,keyCertSign,cRLSign");
  add_extension(cert, cert, NID_subject_key_identifier, "hash");
  check(X509_sign(cert, own_.key.get(), EVP_sha256()) > 0, "sign CA");
}

KeyAndCertificate TestAuthority::issue_loopback_certificate() const {
  KeyAndCertificate server = new_certificate("127.0.0.1", 2);
  X509* cert = server.certificate.get();
  X509* issuer = own_.certificate.get();
  check(X509_set_issuer_name(cert, X509_get_subject_name(issuer)) == 1, "issuer");
  add_extension(cert, issuer, NID_basic_constraints, "critical,CA:FALSE");
  add_extension(cert, issuer, NID_ext_key_usage, "serverAuth");
  add_extension(cert, issuer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  add_extension(cert, issuer, NID_authority_key_identifier, "keyid");
  check(X509_sign(cert, own_.key.get(), EVP_sha256()) > 0, "sign server");
  return server;
}

std::string TestAuthority::certificate_pem() const {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  check(bio && PEM_write_bio_X509(bio.get(), own_.certificate.get()) == 1, "write PEM");
  char* data = nullptr;
  // data points into the BIO's buffer, so it is copied into the string before the BIO is freed.
  const long length = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(length));
}

}  // namespace pelko::testing
