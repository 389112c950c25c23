// The graph control's sources live in this folder.
namespace zent::graph {}
