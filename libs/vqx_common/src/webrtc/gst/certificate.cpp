#include "webrtc/gst/certificate.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <memory>

namespace vqx::webrtc::gst {
namespace {

template <auto Free>
struct Freer {
  template <class T>
  void operator()(T* pointer) const {
    Free(pointer);
  }
};
using Key = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Freer<X509_free>>;
using Bio = std::unique_ptr<BIO, Freer<BIO_free>>;

constexpr long kValidSeconds = 30L * 24 * 60 * 60;

}  // namespace

Result<std::string, std::string> fresh_dtls_certificate_pem() {
  using Made = Result<std::string, std::string>;
  Key key(EVP_EC_gen("prime256v1"));
  Certificate certificate(X509_new());
  if (!key || !certificate) return Made::failure("cannot make a DTLS key");
  unsigned char serial[8];
  if (RAND_bytes(serial, sizeof serial) != 1) return Made::failure("no random bytes for a DTLS certificate");
  serial[0] &= 0x7F;  // a positive serial number
  std::uint64_t value = 0;
  for (unsigned char byte : serial) value = (value << 8) | byte;
  X509_NAME* name = X509_get_subject_name(certificate.get());
  const bool built = X509_set_version(certificate.get(), 2) == 1 &&
                     ASN1_INTEGER_set_uint64(X509_get_serialNumber(certificate.get()), value) == 1 &&
                     X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -60L * 60) != nullptr &&
                     X509_gmtime_adj(X509_getm_notAfter(certificate.get()), kValidSeconds) != nullptr &&
                     X509_set_pubkey(certificate.get(), key.get()) == 1 &&
                     X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                                reinterpret_cast<const unsigned char*>("WebRTC"), -1, -1, 0) == 1 &&
                     X509_set_issuer_name(certificate.get(), name) == 1 &&
                     X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0;
  if (!built) return Made::failure("cannot sign a DTLS certificate");
  Bio bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_X509(bio.get(), certificate.get()) != 1 ||
      PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    return Made::failure("cannot write a DTLS certificate");
  }
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  return Made::success(std::string(data, static_cast<std::size_t>(size)));
}

}  // namespace vqx::webrtc::gst
